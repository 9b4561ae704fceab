#include "ui/design/AccessibleRowItem.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include "ui/design/AccessibleRowList.h"

namespace tess {

bool AccessibleRowItem::isValid() const { return list_.isValid() && row_ >= 0 && row_ < list_.childCount(); }

QWindow* AccessibleRowItem::window() const { return list_.window(); }

QAccessibleInterface* AccessibleRowItem::parent() const { return &list_; }

QString AccessibleRowItem::text(QAccessible::Text t) const {
    return isValid() && list_.rows().text ? list_.rows().text(row_, t) : QString();
}

QRect AccessibleRowItem::rect() const { return isValid() ? list_.globalRect(row_) : QRect(); }

QAccessible::State AccessibleRowItem::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    QAbstractScrollArea* list = list_.list();
    const bool current = list_.rows().current && list_.rows().current() == row_;
    state.focusable = list->focusPolicy() != Qt::NoFocus;
    state.selectable = state.focusable;
    state.selected = current;
    state.focused = current && list->hasFocus();
    state.disabled = !list->isEnabled();
    const QRect shown(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    state.offscreen = !shown.intersects(rect());
    state.invisible = !list->isVisible();
    return state;
}

void* AccessibleRowItem::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleRowItem::actionNames() const {
    return isValid() && list_.rows().actions ? list_.rows().actions(row_) : QStringList();
}

void AccessibleRowItem::doAction(const QString& actionName) {
    if (!isValid() || !list_.rows().act || !actionNames().contains(actionName)) return;
    list_.rows().act(row_, actionName);
}

}  // namespace tess
