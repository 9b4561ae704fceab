#pragma once

#include <QScrollArea>

namespace tess {

class FlatScrollBar;

// The vertical scroll area of a screen: no frame, no sideways scrolling, the flat bar, and
// see-through all the way down, so the screen's own ground shows behind its page.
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

private:
    FlatScrollBar* bar_;
};

}  // namespace tess
