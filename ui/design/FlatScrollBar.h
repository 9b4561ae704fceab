#pragma once

#include <QScrollBar>

#include <optional>

#include "ui/design/TessColor.h"

class QAbstractScrollArea;
class QStyleOptionSlider;

namespace tess {

// A thin scroll bar drawn in the palette's colours: a rounded handle over the ground it is given,
// with no arrow buttons. It keeps all of QScrollBar's handling (dragging the handle, paging by a
// click beside it, the wheel, the context menu). When the handle alone moves or changes length only
// the handle is drawn again, so a change by a row costs the same in a list of any length.
class FlatScrollBar : public QScrollBar {
public:
    static constexpr int kBreadth = 12;
    static constexpr int kMinimumHandle = 24;

    explicit FlatScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives `area` flat bars in both directions, beside which `ground` shows (or, without one,
    // whatever lies beneath). Every scroll area of the screens goes through here. Returns the
    // vertical bar.
    static FlatScrollBar* install(QAbstractScrollArea& area, std::optional<TessColor> ground = std::nullopt);

    // What shows beside the handle. An opaque colour makes the bar paint every pixel itself, so
    // what lies beneath is not drawn again whenever the handle moves.
    void setBackground(TessColor color);
    const std::optional<TessColor>& background() const { return background_; }
    // Where the handle is, in the bar's coordinates.
    QRect handleRect() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Style;

    void paintBar(QPainter& painter, const QStyleOptionSlider& option) const;

    std::optional<TessColor> background_;
    std::optional<QRect> drawnHandle_;  // as last painted
};

}  // namespace tess
