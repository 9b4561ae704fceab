#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace tess {

class SegmentedControl;

// One segment of a segmented control: a page tab, selected while chosen; Press chooses it as a
// click on it does.
class AccessibleSegment : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleSegment(SegmentedControl* control, int index);

    void* interface_cast(QAccessible::InterfaceType type) override;
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text which) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SegmentedControl> control_;
    int index_;
};

}  // namespace tess
