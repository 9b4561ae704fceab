#pragma once

#include <QString>

#include <functional>

#include "ui/design/AccessibleContainer.h"

namespace tess {

// A widget that reads as one thing that does nothing when clicked: a text, a picture, an alert, a
// busy sign. Its name is its accessible name where one is set, else what `name` says now.
class AccessibleFaceWidget : public AccessibleContainer {
public:
    struct Face {
        QAccessible::Role role = QAccessible::StaticText;
        std::function<QString()> name = {};
        std::function<QString()> description = {};
        bool holdsChildren = false;   // otherwise a leaf: what it shows is in its name
        bool busy = false;
    };

    AccessibleFaceWidget(QWidget* widget, Face face);

    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    Face face_;
};

}  // namespace tess
