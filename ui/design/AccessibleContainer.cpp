#include "ui/design/AccessibleContainer.h"

#include <QWidget>

#include "ui/design/AccessibleControls.h"

namespace tess {

AccessibleContainer::AccessibleContainer(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, widget->isWindow() && role == QAccessible::Client ? QAccessible::Window : role) {}

bool AccessibleContainer::isLeftOut(const QWidget& widget) {
    if (widget.isWindow()) return true;  // a window is a child of the application, not of its owner
    if (AccessibleControls::isDecorative(widget)) return true;
    // A bare filler: a plain widget that holds, names and takes nothing.
    return widget.metaObject() == &QWidget::staticMetaObject && widget.children().isEmpty() &&
           widget.accessibleName().isEmpty() && widget.focusPolicy() == Qt::NoFocus;
}

QList<QWidget*> AccessibleContainer::shownChildren() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !isLeftOut(*child)) shown.append(child);
    }
    return shown;
}

int AccessibleContainer::childCount() const { return static_cast<int>(shownChildren().size()); }

QAccessibleInterface* AccessibleContainer::child(int index) const {
    const QList<QWidget*> shown = shownChildren();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int AccessibleContainer::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr || child->object() == nullptr) return -1;
    return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

}  // namespace tess
