#include "ui/design/AccessibleSegment.h"

#include "ui/design/AccessibleControls.h"
#include "ui/design/SegmentedControl.h"

namespace tess {

AccessibleSegment::AccessibleSegment(SegmentedControl* control, int index) : control_(control), index_(index) {}

void* AccessibleSegment::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AccessibleSegment::isValid() const { return control_ != nullptr && index_ < control_->segments().size(); }

QAccessibleInterface* AccessibleSegment::parent() const {
    return control_ ? QAccessible::queryAccessibleInterface(control_.data()) : nullptr;
}

QString AccessibleSegment::text(QAccessible::Text which) const {
    if (which != QAccessible::Name || !isValid()) return {};
    return control_->segments().at(index_);
}

QRect AccessibleSegment::rect() const {
    if (!isValid()) return {};
    const QRect area = control_->segmentArea(index_);
    return {control_->mapToGlobal(area.topLeft()), area.size()};
}

QAccessible::State AccessibleSegment::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = control_->selected() == index_;
    state.disabled = !control_->isEnabled();
    state.invisible = !control_->isVisible();
    // The control holds the focus; within it, the chosen segment is the focused one.
    state.focused = state.selected && control_->hasFocus();
    return state;
}

QStringList AccessibleSegment::actionNames() const {
    if (!isValid() || !control_->isEnabled()) return {};
    return {pressAction()};
}

void AccessibleSegment::doAction(const QString& action) {
    if (action != pressAction() || !isValid() || AccessibleControls::blockedByModal(*control_)) return;
    AccessibleControls::actLater(*control_, [control = control_, index = index_] { control->choose(index); });
}

}  // namespace tess
