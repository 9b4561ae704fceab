#include "ui/design/AccessibleFaceWidget.h"

#include <QWidget>

namespace tess {

AccessibleFaceWidget::AccessibleFaceWidget(QWidget* widget, Face face)
    : AccessibleContainer(widget, face.role), face_(std::move(face)) {}

QString AccessibleFaceWidget::text(QAccessible::Text which) const {
    switch (which) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            return face_.name ? face_.name() : QString();
        case QAccessible::Description:
            if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
            return face_.description ? face_.description() : QString();
        default: return AccessibleContainer::text(which);
    }
}

QAccessible::State AccessibleFaceWidget::state() const {
    QAccessible::State state = AccessibleContainer::state();
    if (face_.busy) state.busy = true;
    if (face_.role == QAccessible::StaticText || face_.role == QAccessible::Graphic) state.readOnly = true;
    return state;
}

int AccessibleFaceWidget::childCount() const { return face_.holdsChildren ? AccessibleContainer::childCount() : 0; }

QAccessibleInterface* AccessibleFaceWidget::child(int index) const {
    return face_.holdsChildren ? AccessibleContainer::child(index) : nullptr;
}

int AccessibleFaceWidget::indexOfChild(const QAccessibleInterface* child) const {
    return face_.holdsChildren ? AccessibleContainer::indexOfChild(child) : -1;
}

}  // namespace tess
