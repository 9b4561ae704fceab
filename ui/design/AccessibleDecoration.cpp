#include "ui/design/AccessibleDecoration.h"

namespace tess {

AccessibleDecoration::AccessibleDecoration(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

QString AccessibleDecoration::text(QAccessible::Text) const { return {}; }

QAccessible::State AccessibleDecoration::state() const {
    QAccessible::State state;
    state.invisible = true;
    return state;
}

}  // namespace tess
