#pragma once

#include <QWidget>

#include <vector>

#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/teams/TeamFeature.h"

class QStackedWidget;

namespace tess {

class ActivityIndicator;
class ErrorAlert;
class InviteRow;
class ListActionButton;
class ListSection;
class ListTextField;
class MemberRow;
class RolePicker;
class SectionList;

// The team's members, open invitations and, for owners and admins, the invite form. Its title
// (the team's name) is the window title, for the sheet frame around it. It asks for a load each
// time it is shown, not when a minimised window comes back.
class TeamManageView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<TeamFeature::State, TeamFeature::Action>;

    explicit TeamManageView(FeatureStore store, QWidget* parent = nullptr);
    ~TeamManageView() override;

    // Whether a user of this role is offered the invite form and the remove controls.
    static bool canManage(TeamRole role);

    // The parts a test looks at.
    bool showsLoading() const;
    ListSection* membersSection() const { return members_; }
    ListSection* invitesSection() const { return invites_; }
    ListSection* inviteSection() const { return inviteForm_; }
    std::vector<MemberRow*> memberRows() const;
    std::vector<InviteRow*> inviteRows() const;
    ListTextField* emailField() const { return email_; }
    RolePicker* rolePicker() const { return role_; }
    ListActionButton* sendButton() const { return send_; }
    ErrorAlert* alert() const { return alert_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ListSection* buildInviteForm();
    void renderMembers();
    void renderInvites();
    void renderForm();
    void renderPage();

    FeatureStore store_;
    std::vector<Subscription> subscriptions_;
    QStackedWidget* pages_ = nullptr;
    ActivityIndicator* loading_ = nullptr;
    SectionList* list_ = nullptr;
    ListSection* members_ = nullptr;
    ListSection* invites_ = nullptr;
    ListSection* inviteForm_ = nullptr;
    ListTextField* email_ = nullptr;
    RolePicker* role_ = nullptr;
    ListActionButton* send_ = nullptr;
    ErrorAlert* alert_ = nullptr;
};

}  // namespace tess
