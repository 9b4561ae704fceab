#pragma once

#include <QAccessibleWidget>

namespace tess {

// A widget that only adorns (a symbol beside a text): no name, no children, invisible to
// assistive tools; its parent leaves it out of its children.
class AccessibleDecoration : public QAccessibleWidget {
public:
    explicit AccessibleDecoration(QWidget* widget);

    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {}; }
};

}  // namespace tess
