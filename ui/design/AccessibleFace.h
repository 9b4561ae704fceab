#pragma once

#include <QAccessible>
#include <QString>

namespace tess {

// A widget of our own that is one plain kind of thing to assistive tools (a title, a bar of
// tabs): it says which, and the design system's factory gives it an interface that reads so.
class AccessibleFace {
public:
    virtual ~AccessibleFace() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    // Its name where no accessible name is set.
    virtual QString accessibleText() const { return {}; }
};

}  // namespace tess
