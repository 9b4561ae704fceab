#include "ui/design/AccessibleSegmentedControl.h"

#include <memory>

#include "ui/design/AccessibleSegment.h"
#include "ui/design/SegmentedControl.h"

namespace tess {

AccessibleSegmentedControl::AccessibleSegmentedControl(SegmentedControl* control)
    : QAccessibleWidget(control, QAccessible::PageTabList) {}

AccessibleSegmentedControl::~AccessibleSegmentedControl() {
    for (const QAccessible::Id id : segments_) {
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
}

SegmentedControl* AccessibleSegmentedControl::control() const { return static_cast<SegmentedControl*>(widget()); }

int AccessibleSegmentedControl::childCount() const { return static_cast<int>(control()->segments().size()); }

QAccessibleInterface* AccessibleSegmentedControl::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (segments_.size() < childCount()) segments_.resize(childCount(), 0);
    QAccessible::Id& id = segments_[index];
    if (id == 0) id = QAccessible::registerAccessibleInterface(std::make_unique<AccessibleSegment>(control(), index).release());
    return QAccessible::accessibleInterface(id);
}

int AccessibleSegmentedControl::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < segments_.size(); ++i) {
        if (segments_[i] != 0 && QAccessible::accessibleInterface(segments_[i]) == child) return i;
    }
    return -1;
}

QAccessibleInterface* AccessibleSegmentedControl::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* segment = child(i);
        if (segment != nullptr && segment->rect().contains(x, y)) return segment;
    }
    return nullptr;
}

QAccessibleInterface* AccessibleSegmentedControl::focusChild() const {
    if (!control()->hasFocus()) return nullptr;
    return child(control()->selected());
}

}  // namespace tess
