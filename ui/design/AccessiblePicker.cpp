#include "ui/design/AccessiblePicker.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tess {

AccessiblePicker::AccessiblePicker(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

QComboBox* AccessiblePicker::picker() const { return static_cast<QComboBox*>(widget()); }

QString AccessiblePicker::text(QAccessible::Text which) const {
    switch (which) {
        case QAccessible::Name:
            return picker()->accessibleName().isEmpty() ? picker()->currentText() : picker()->accessibleName();
        case QAccessible::Value: return picker()->currentText();
        default: return QAccessibleWidget::text(which);
    }
}

QAccessible::State AccessiblePicker::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = picker()->view()->isVisible();
    return state;
}

QStringList AccessiblePicker::actionNames() const {
    QStringList names;
    if (picker()->isEnabled()) names << pressAction() << showMenuAction();
    return names << QAccessibleWidget::actionNames();
}

void AccessiblePicker::doAction(const QString& action) {
    if (action == pressAction() || action == showMenuAction()) {
        picker()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(action);
}

}  // namespace tess
