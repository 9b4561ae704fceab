#pragma once
#include <functional>

#include <QStringList>
#include <QWidget>

#include "ui/design/FocusRing.h"

class QPainter;

namespace tess {

// One choice among a few, one of them selected; choosing one reports its index. Drawn as equally
// wide segments on a track, or as separate pills as wide as their texts, the chosen one filled.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    enum class Style { track, pills };

    static constexpr int kHeight = 32;
    static constexpr int kPillHeight = 36;
    static constexpr qreal kPillPadding = 16;
    static constexpr qreal kPillSpacing = 8;

    SegmentedControl(const QString& title, QStringList segments, int selected, std::function<void(int)> onSelect,
                     QWidget* parent = nullptr, Style style = Style::track);

    Style style() const { return style_; }

    void setSelected(int index);
    int selected() const { return selected_; }
    const QStringList& segments() const { return segments_; }
    // Where segment `index` is drawn.
    QRect segmentArea(int index) const { return segmentRect(index).toAlignedRect(); }
    // Chooses a segment as a click would.
    void choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF segmentRect(int index) const;
    void paintTrack(QPainter& painter);
    void paintPills(QPainter& painter);
    FocusRing::Shape focusShape() const;

    QStringList segments_;
    int selected_;
    std::function<void(int)> onSelect_;
    Style style_;
    FocusRing focusRing_;
};

}  // namespace tess
