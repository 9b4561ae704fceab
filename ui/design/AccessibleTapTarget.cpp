#include "ui/design/AccessibleTapTarget.h"

#include "ui/design/AccessibleControls.h"
#include "ui/design/TapTarget.h"

namespace tess {

AccessibleTapTarget::AccessibleTapTarget(TapTarget* control) : QAccessibleWidget(control, QAccessible::Button) {}

TapTarget* AccessibleTapTarget::control() const { return static_cast<TapTarget*>(widget()); }

QAccessible::Role AccessibleTapTarget::role() const { return control()->accessibleRole(); }

QString AccessibleTapTarget::text(QAccessible::Text which) const {
    switch (which) {
        case QAccessible::Name:
            if (!control()->accessibleName().isEmpty()) return control()->accessibleName();
            return control()->accessibleText();
        case QAccessible::Description: {
            // An icon's tooltip says what its name says; read once is enough.
            const QString description = QAccessibleWidget::text(which);
            return description == text(QAccessible::Name) ? QString() : description;
        }
        default: return QAccessibleWidget::text(which);
    }
}

QAccessible::State AccessibleTapTarget::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    control()->addAccessibleState(state);
    return state;
}

QString AccessibleTapTarget::tapAction() const {
    return role() == QAccessible::CheckBox ? toggleAction() : pressAction();
}

QStringList AccessibleTapTarget::actionNames() const {
    QStringList names;
    if (control()->isEnabled()) names << tapAction();
    return names << QAccessibleWidget::actionNames();
}

void AccessibleTapTarget::doAction(const QString& action) {
    if (action == tapAction()) {
        if (AccessibleControls::blockedByModal(*control())) return;
        AccessibleControls::actLater(*control(), [target = control()] { target->tap(); });
        return;
    }
    QAccessibleWidget::doAction(action);
}

}  // namespace tess
