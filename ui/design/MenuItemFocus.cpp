#include "ui/design/MenuItemFocus.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

namespace tess {
namespace {

void focusFirstItem(QMenu& menu) {
    if (!menu.isVisible() || menu.activeAction()) return;
    for (QAction* item : menu.actions()) {
        if (item->isEnabled() && item->isVisible() && !item->isSeparator()) {
            menu.setActiveAction(item);
            return;
        }
    }
}

}  // namespace

MenuItemFocus::MenuItemFocus() { QCoreApplication::instance()->installEventFilter(this); }

MenuItemFocus::~MenuItemFocus() { QCoreApplication::instance()->removeEventFilter(this); }

bool MenuItemFocus::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
    // Once the menu has finished opening, which sets no item of its own.
    if (menu) QMetaObject::invokeMethod(menu, [menu] { focusFirstItem(*menu); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
