#pragma once

#include <QWidget>

#include "ui/design/AccessibleFace.h"

namespace tess {

// An empty, zero-sized line a window keeps for its announcements: to assistive tools a notification
// named by the message, which a screen reader says as it is shown, wherever the focus is.
class AnnouncementLine : public QWidget, public AccessibleFace {
    Q_OBJECT
public:
    explicit AnnouncementLine(QWidget& window);

    // Shows the line again with `text`, so that it is said anew.
    void present(const QString& text);

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
};

}  // namespace tess
