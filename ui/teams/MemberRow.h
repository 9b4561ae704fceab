#pragma once

#include <QWidget>

#include <functional>

#include "core/models/TeamMember.h"

namespace tess {

class RemoveMemberButton;
class TextLabel;

// One member in the team list: the user name over the role, and the remove control when offered.
class MemberRow : public QWidget {
    Q_OBJECT
public:
    // `onRemove` empty: no remove control.
    MemberRow(TeamMember member, std::function<void()> onRemove, QWidget* parent = nullptr);

    const TeamMember& member() const { return member_; }
    TextLabel* nameLabel() const { return name_; }
    TextLabel* roleLabel() const { return role_; }
    RemoveMemberButton* removeButton() const { return remove_; }

private:
    TeamMember member_;
    TextLabel* name_;
    TextLabel* role_;
    RemoveMemberButton* remove_ = nullptr;
};

}  // namespace tess
