#pragma once

#include <QAccessibleInterface>

namespace tess {

class AccessibleRowList;

// One painted row of an AccessibleRowList: a list item that lives as long as the list keeps it
// (until the rows change).
class AccessibleRowItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleRowItem(AccessibleRowList& list, int row) : list_(list), row_(row) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int row() const { return row_; }

private:
    AccessibleRowList& list_;
    int row_;
};

}  // namespace tess
