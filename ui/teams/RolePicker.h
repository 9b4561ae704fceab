#pragma once

#include <QComboBox>

#include <functional>

class QAccessibleInterface;

#include "core/models/InviteRole.h"

namespace tess {

// The role picker of the invite form: the invitation roles in their declared order, each by its
// display name ("Admin", "Member"), in the accent colour.
class RolePicker : public QComboBox {
    Q_OBJECT
public:
    explicit RolePicker(std::function<void(InviteRole)> onChoose, QWidget* parent = nullptr);

    void setRole(InviteRole role);
    InviteRole role() const;

    void showPopup() override;

    // The picker to assistive tools: its label and its choice (a QAccessible factory).
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(InviteRole)> onChoose_;
};

}  // namespace tess
