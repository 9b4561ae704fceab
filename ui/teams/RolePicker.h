#pragma once

#include <QComboBox>

#include <functional>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(InviteRole)> onChoose_;
};

}  // namespace tess
