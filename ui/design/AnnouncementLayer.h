#pragma once

#include <QWidget>

#include "ui/design/AccessibleFace.h"

namespace tess {

// The empty, zero-sized holder of a window's announcement lines. To assistive tools it is a window
// of its own: a reader says a notification with the dialog it is in, the dialog's whole text
// first, and looks no further out than the nearest window.
class AnnouncementLayer : public QWidget, public AccessibleFace {
    Q_OBJECT
public:
    explicit AnnouncementLayer(QWidget& window);

    QAccessible::Role accessibleRole() const override { return QAccessible::Window; }
};

}  // namespace tess
