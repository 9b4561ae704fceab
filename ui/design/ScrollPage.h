#pragma once

#include <QScrollArea>

namespace tess {

class FlatScrollBar;

// The vertical scroll area of a screen: no frame, no sideways scrolling, the flat bar, and
// see-through all the way down, so the screen's own ground shows behind its page. On a wide window
// the page keeps the readable column (its content no wider than ReadableColumn::kWidth, beside its
// own padding), centred, while the area, its ground and its bar span the window.
class ScrollPage : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollPage(QWidget* parent = nullptr);

    // Shows `page` (the page before is deleted). QScrollArea turns a page's own fill on, which
    // would paint it in Qt's window colour; here it stays off.
    void setPage(QWidget* page);
    QWidget* page() const { return widget(); }
    // Lays the page out and sizes it and the bar for the area's size now, rather than at the next
    // turn of the event loop, so that a picture taken at once shows the page as it will stay.
    void layOutNow();
    FlatScrollBar* bar() const { return bar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Bounds the page's width by the column and the page's own side padding.
    void keepColumn();

    FlatScrollBar* bar_;
};

}  // namespace tess
