#pragma once

#include <QWidget>

#include "core/models/TeamInvite.h"

namespace tess {

class TextLabel;

// One open invitation: the address over "Invited · <role>", and a clock. No control, no date.
class InviteRow : public QWidget {
    Q_OBJECT
public:
    explicit InviteRow(TeamInvite invite, QWidget* parent = nullptr);

    const TeamInvite& invite() const { return invite_; }
    TextLabel* emailLabel() const { return email_; }
    TextLabel* detailLabel() const { return detail_; }

private:
    TeamInvite invite_;
    TextLabel* email_;
    TextLabel* detail_;
};

}  // namespace tess
