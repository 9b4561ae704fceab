#include "ui/accessibility/Announcer.h"

#include <QAccessible>
#include <QWidget>

#include "ui/accessibility/AnnouncementNotice.h"

namespace tess {

void Announcer::announce(QWidget* window, const QString& text) {
    if (window == nullptr || text.isEmpty() || !QAccessible::isActive()) return;
    QWidget* const top = window->window();
    auto* notice = top->findChild<AnnouncementNotice*>(QString(), Qt::FindDirectChildrenOnly);
    if (notice == nullptr) notice = new AnnouncementNotice(top);
    notice->say(text);
}

}  // namespace tess
