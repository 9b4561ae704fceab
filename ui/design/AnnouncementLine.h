#pragma once

#include <QString>
#include <QWidget>

#include "ui/design/AccessibleFace.h"

namespace tess {

// An empty, zero-sized line that says one announcement: to assistive tools a notification named by
// the message, which a screen reader says as it is shown, wherever the focus is. Its name never
// changes: a reader asks for it when it gets to the line's event, which may be long after.
class AnnouncementLine : public QWidget, public AccessibleFace {
    Q_OBJECT
public:
    // Made hidden in `layer`; shown, it is said.
    AnnouncementLine(QWidget& layer, QString text);

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    QString accessibleText() const override { return text_; }

private:
    const QString text_;
};

}  // namespace tess
