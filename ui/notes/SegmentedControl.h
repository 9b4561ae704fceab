#pragma once
#include <functional>

#include <QStringList>
#include <QWidget>

namespace tess {

// A row of equally wide segments, one of them selected; choosing one reports its index.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    SegmentedControl(const QString& title, QStringList segments, int selected, std::function<void(int)> onSelect,
                     QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    const QStringList& segments() const { return segments_; }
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

    QStringList segments_;
    int selected_;
    std::function<void(int)> onSelect_;
};

}  // namespace tess
