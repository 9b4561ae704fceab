#include "ui/design/AnnouncementLine.h"

namespace tess {

AnnouncementLine::AnnouncementLine(QWidget& window) : QWidget(&window) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    QWidget::hide();
}

void AnnouncementLine::present(const QString& text) {
    // A reader speaks a notification when it becomes shown, not when its name changes.
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace tess
