#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tess {

class SegmentedControl;

// A segmented control as a list of page tabs: one child per segment, the chosen one selected.
class AccessibleSegmentedControl : public QAccessibleWidget {
public:
    explicit AccessibleSegmentedControl(SegmentedControl* control);
    ~AccessibleSegmentedControl() override;
    AccessibleSegmentedControl(const AccessibleSegmentedControl&) = delete;
    AccessibleSegmentedControl& operator=(const AccessibleSegmentedControl&) = delete;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    SegmentedControl* control() const;
    // Made when first asked for, kept for the control's life and registered with Qt, which then
    // knows them by id; deleted with this interface.
    mutable QList<QAccessible::Id> segments_;
};

}  // namespace tess
