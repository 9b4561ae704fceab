#include "ui/teams/TeamManageView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>

#include "core/models/AllCases.h"
#include "ui/design/AccessibleControls.h"
#include "ui/design/ActivityIndicator.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/teams/ErrorAlert.h"
#include "ui/teams/InviteRow.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListSection.h"
#include "ui/teams/ListTextField.h"
#include "ui/teams/MemberRow.h"
#include "ui/teams/RolePicker.h"
#include "ui/teams/SectionList.h"

namespace tess {
namespace {

using Feature = TeamFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

template <class Row>
std::vector<Row*> rowsOf(const ListSection* section) {
    std::vector<Row*> result;
    for (QWidget* row : section->rows()) {
        if (auto* typed = qobject_cast<Row*>(row)) result.push_back(typed);
    }
    return result;
}

}  // namespace

TeamManageView::TeamManageView(FeatureStore store, QWidget* parent) : QWidget(parent), store_(std::move(store)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget;
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loading_ = new ActivityIndicator(TessColors::primary());
    loadingLayout->addWidget(loading_, 0, Qt::AlignCenter);
    pages_->addWidget(loadingPage);

    list_ = new SectionList;
    members_ = new ListSection(QString());
    invites_ = new ListSection(QStringLiteral("Pending Invites"));
    list_->addSection(members_);
    list_->addSection(invites_);
    list_->addSection(buildInviteForm());
    pages_->addWidget(list_);
    layout->addWidget(pages_);

    alert_ = new ErrorAlert(this, [this] {
        store_.send(Feature::Binding::set(&State::errorMessage, std::optional<std::string>()));
    });

    subscriptions_.push_back(store_.observe([](const State& s) { return s.teamName; },
                                            [this](const std::string& name) { setWindowTitle(qs(name)); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.isLoading; }, [this](bool) { renderPage(); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return std::make_pair(s.members, s.userRole); },
                                            [this](const auto&) { renderMembers(); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.pendingInvites; },
                                            [this](const auto&) { renderInvites(); }));
    subscriptions_.push_back(
        store_.observe([](const State& s) { return std::make_tuple(s.inviteEmail, s.inviteRole, s.isInviting); },
                       [this](const auto&) { renderForm(); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                            [this](const std::optional<std::string>& message) { alert_->show(message); }));
}

TeamManageView::~TeamManageView() = default;

bool TeamManageView::canManage(TeamRole role) { return canInvite(role) && canRemove(role); }

ListSection* TeamManageView::buildInviteForm() {
    inviteForm_ = new ListSection(QStringLiteral("Invite Member"));
    email_ = new ListTextField(
        QStringLiteral("Email address"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::inviteEmail, text.toStdString()));
                    }},
        TessFont::body(), TessColors::onSurface(),
        Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    auto* emailRow = new QWidget;
    auto* emailLayout = new QHBoxLayout(emailRow);
    emailLayout->setContentsMargins(ListSection::kSidePadding, 0, ListSection::kSidePadding, 0);
    emailLayout->addWidget(email_);
    inviteForm_->addRow(emailRow);

    role_ = new RolePicker([this](InviteRole role) { store_.send(Feature::Binding::set(&State::inviteRole, role)); });
    auto* roleRow = new QWidget;
    auto* roleLayout = new QHBoxLayout(roleRow);
    roleLayout->setContentsMargins(ListSection::kSidePadding, 0, ListSection::kSidePadding, 0);
    // The picker reads as its label and its value ("Role", "Member"); the label is not read apart.
    role_->setAccessibleName(QStringLiteral("Role"));
    TextLabel* roleLabel = TextLabel::unwrapped(QStringLiteral("Role"), TessFont::body(), TessColors::onSurface());
    AccessibleControls::setDecorative(*roleLabel);
    roleLayout->addWidget(roleLabel);
    roleLayout->addStretch(1);
    roleLayout->addWidget(role_);
    inviteForm_->addRow(roleRow);

    send_ = new ListActionButton(QStringLiteral("Send Invite"), [this] { store_.send(Feature::InviteTapped{}); });
    email_->setOnSubmit([this] { send_->tap(); });  // only while the button takes taps
    inviteForm_->addRow(send_);
    return inviteForm_;
}

std::vector<MemberRow*> TeamManageView::memberRows() const { return rowsOf<MemberRow>(members_); }

std::vector<InviteRow*> TeamManageView::inviteRows() const { return rowsOf<InviteRow>(invites_); }

bool TeamManageView::showsLoading() const { return pages_->currentIndex() == 0; }

void TeamManageView::renderMembers() {
    const State* state = store_.current();
    if (!state) return;
    members_->setHeader(QStringLiteral("Members (%1)").arg(QString::number(state->members.size())));
    members_->clearRows();
    const bool manage = canManage(state->userRole);
    for (const TeamMember& member : state->members) {
        std::function<void()> remove;
        if (manage && member.role != TeamRole::owner) {
            remove = [this, id = member.id] { store_.send(Feature::RemoveMemberTapped{id}); };
        }
        members_->addRow(new MemberRow(member, std::move(remove)));
    }
    inviteForm_->setVisible(manage);
}

void TeamManageView::renderInvites() {
    const State* state = store_.current();
    if (!state) return;
    invites_->clearRows();
    for (const TeamInvite& invite : state->pendingInvites) invites_->addRow(new InviteRow(invite));
    invites_->setVisible(!state->pendingInvites.empty());
}

void TeamManageView::renderForm() {
    const State* state = store_.current();
    if (!state) return;
    email_->setText(qs(state->inviteEmail));
    role_->setRole(state->inviteRole);
    send_->setBusy(state->isInviting);
    // Any character enables it, spaces included; the feature ignores a blank address.
    send_->setEnabled(!state->inviteEmail.empty() && !state->isInviting);
}

void TeamManageView::renderPage() {
    const State* state = store_.current();
    if (!state) return;
    pages_->setCurrentIndex(state->isLoading ? 0 : 1);
}

void TeamManageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from minimised is not an appearance.
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void TeamManageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
