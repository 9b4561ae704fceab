#include "core/teams/TeamFeature.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"
#include "tests/teams/FakeTeamService.h"

namespace tess {
namespace {
namespace team_feature_test {

using Feature = TeamFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;
using Call = test::FakeTeamService::Call;

constexpr std::int64_t kTeamId = 7;

TeamMember member(std::int64_t id, std::string name, TeamRole role = TeamRole::member) {
    return TeamMember{id, std::move(name), role, "2025-01-02 03:04:05"};
}

TeamInvite invite(std::int64_t id, std::string email) {
    return TeamInvite{id, std::move(email), TeamRole::member, "2025-02-03 04:05:06"};
}

const TeamMembersResponse kListed{{member(1, "olga", TeamRole::owner), member(3, "ben")}, {invite(9, "x@y.z")}};

Feature::MembersResponse loaded(TeamMembersResponse reply) {
    return {Result<TeamMembersResponse, TessAPIError>::success(std::move(reply))};
}
Feature::MembersResponse loadFailed(TessAPIError error) {
    return {Result<TeamMembersResponse, TessAPIError>::failure(std::move(error))};
}
Feature::InviteResponse invited() { return {Result<std::monostate, TessAPIError>::success({})}; }
Feature::InviteResponse inviteFailed(TessAPIError error) {
    return {Result<std::monostate, TessAPIError>::failure(std::move(error))};
}
Feature::RemoveMemberResponse removed(std::int64_t id) {
    return {Result<std::int64_t, TessAPIError>::success(id)};
}
Feature::RemoveMemberResponse removeFailed(TessAPIError error) {
    return {Result<std::int64_t, TessAPIError>::failure(std::move(error))};
}

State adminState() { return State(kTeamId, "Ops", TeamRole::admin); }

struct TeamStore {
    explicit TeamStore(test::FakeTeamService service = {}, State initial = adminState())
        : service(std::move(service)),
          store(std::move(initial), &Feature::reduce, this->service.dependencies(), test::gtestFailure()) {}

    test::FakeTeamService service;
    Store store;
};

TEST(TeamFeature, LoadsOnAppearAndIgnoresAppearWhileLoading) {
    test::FakeTeamService service;
    Gate held;
    service.shared->members = [held](std::int64_t) {
        held.wait();
        return kListed;
    };
    TeamStore t(service);
    t.store.send(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
    ASSERT_TRUE(held.waitForArrivals());
    t.store.send(Feature::OnAppear{});  // no second load while one runs
    held.open();
    t.store.receive(loaded(kListed), [](State& s) {
        s.isLoading = false;
        s.members = kListed.members;
        s.pendingInvites = kListed.pendingInvites;
    });
    EXPECT_EQ(t.service.calls(), (std::vector<Call>{{"members", kTeamId}}));

    // Shown again after the load: loads again and replaces both lists whole.
    const TeamMembersResponse emptied{{member(1, "olga", TeamRole::owner)}, {}};
    t.service.shared->members = [emptied](std::int64_t) { return emptied; };
    t.store.send(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
    t.store.receive(loaded(emptied), [&](State& s) {
        s.isLoading = false;
        s.members = emptied.members;
        s.pendingInvites.clear();
    });
}

TEST(TeamFeature, AFailedLoadKeepsTheListsAndShowsTheMessage) {
    test::FakeTeamService service;
    service.shared->members = [](std::int64_t) -> TeamMembersResponse { throw TessAPIError::notAuthenticated(); };
    State initial = adminState();
    initial.members = kListed.members;
    initial.errorMessage = "older";
    TeamStore t(service, initial);
    t.store.send(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
    t.store.receive(loadFailed(TessAPIError::notAuthenticated()), [](State& s) {
        s.isLoading = false;
        s.errorMessage = "Please log in to continue.";
    });
}

TEST(TeamFeature, InviteSendsTheTrimmedAddressAndTheRoleText) {
    struct Row {
        std::string typed;
        std::optional<InviteRole> role;  // none: the initial role
        std::string sentAddress;
        std::string sentRole;
    };
    const std::vector<Row> rows{
        {"  ann@example.com \n", std::nullopt, "ann@example.com", "member"},
        {"\t\nbob @example.com\r\n", InviteRole::admin, "bob @example.com", "admin"},
        {"\u2003c@d.e", InviteRole::member, "c@d.e", "member"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        TeamStore t;
        t.store.send(Feature::Binding::set(&State::inviteEmail, row.typed), [&](State& s) { s.inviteEmail = row.typed; });
        if (row.role) t.store.send(Feature::Binding::set(&State::inviteRole, *row.role), [&](State& s) {
            s.inviteRole = *row.role;
        });
        // The field keeps the text as typed while the request runs.
        t.store.send(Feature::InviteTapped{}, [](State& s) { s.isInviting = true; });
        t.store.receive(invited(), [](State& s) {
            s.isInviting = false;
            s.inviteEmail.clear();
        });
        t.store.receive(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
        t.store.receive(loaded({}), [](State& s) { s.isLoading = false; });
        EXPECT_EQ(t.service.calls(),
                  (std::vector<Call>{{"invite", kTeamId, row.sentAddress, row.sentRole}, {"members", kTeamId}}));
        EXPECT_EQ(t.store.state().inviteRole, row.role.value_or(InviteRole::member));
    }
}

TEST(TeamFeature, AnAddressOfBlanksAndNewlinesChangesNothing) {
    TeamStore t;
    const std::string blank = " \n\t \r\n\u00A0";
    t.store.send(Feature::Binding::set(&State::inviteEmail, blank), [&](State& s) { s.inviteEmail = blank; });
    t.store.send(Feature::InviteTapped{});
    EXPECT_TRUE(t.service.calls().empty());
}

TEST(TeamFeature, ASuccessfulInviteReloadsAlthoughAnOlderLoadIsStillRunning) {
    test::FakeTeamService service;
    Gate olderLoad;
    auto loads = std::make_shared<std::atomic<int>>(0);
    const TeamMembersResponse fresh{kListed.members, {invite(9, "x@y.z"), invite(10, "new@y.z")}};
    service.shared->members = [olderLoad, loads, fresh](std::int64_t) {
        if (loads->fetch_add(1) == 0) {
            olderLoad.wait();
            return kListed;
        }
        return fresh;
    };
    TeamStore t(service);
    t.store.send(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
    ASSERT_TRUE(olderLoad.waitForArrivals());
    t.store.send(Feature::Binding::set(&State::inviteRole, InviteRole::admin),
                 [](State& s) { s.inviteRole = InviteRole::admin; });
    t.store.send(Feature::Binding::set(&State::inviteEmail, std::string("new@y.z")),
                 [](State& s) { s.inviteEmail = "new@y.z"; });
    t.store.send(Feature::InviteTapped{}, [](State& s) { s.isInviting = true; });
    t.store.receive(invited(), [](State& s) {
        s.isInviting = false;
        s.inviteEmail.clear();
        s.isLoading = false;
    });
    t.store.receive(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
    t.store.receive(loaded(fresh), [&](State& s) {
        s.isLoading = false;
        s.members = fresh.members;
        s.pendingInvites = fresh.pendingInvites;
    });
    // The older reply still lands, in arrival order.
    olderLoad.open();
    t.store.receive(loaded(kListed), [](State& s) { s.pendingInvites = kListed.pendingInvites; });
    EXPECT_EQ(t.store.state().inviteRole, InviteRole::admin);
    EXPECT_EQ(loads->load(), 2);
}

TEST(TeamFeature, AFailedInviteKeepsTheTypedAddress) {
    test::FakeTeamService service;
    service.shared->invite = [] { throw TessAPIError::serverError("Already a member"); };
    TeamStore t(service);
    t.store.send(Feature::Binding::set(&State::inviteEmail, std::string(" a@b.c ")),
                 [](State& s) { s.inviteEmail = " a@b.c "; });
    t.store.send(Feature::InviteTapped{}, [](State& s) { s.isInviting = true; });
    t.store.receive(inviteFailed(TessAPIError::serverError("Already a member")), [](State& s) {
        s.isInviting = false;
        s.errorMessage = "Already a member";
    });
}

TEST(TeamFeature, RemovalCallsTheServiceAndRemovesEveryMemberWithThatId) {
    State initial = adminState();
    initial.members = {member(1, "olga", TeamRole::owner), member(3, "ben"), member(4, "cy"), member(3, "ben again")};
    initial.pendingInvites = {invite(3, "same-id@y.z")};
    TeamStore t({}, initial);

    // An id not in the list is still sent; its success removes nothing.
    t.store.send(Feature::RemoveMemberTapped{42});
    t.store.receive(removed(42));
    // Every member with the id goes, the others keep their order; invitations stay; no reload.
    t.store.send(Feature::RemoveMemberTapped{3});
    t.store.receive(removed(3), [](State& s) { s.members = {member(1, "olga", TeamRole::owner), member(4, "cy")}; });
    EXPECT_EQ(t.service.calls(), (std::vector<Call>{{"remove", kTeamId, {}, {}, 42}, {"remove", kTeamId, {}, {}, 3}}));
}

TEST(TeamFeature, AFailedRemovalKeepsTheMembers) {
    test::FakeTeamService service;
    service.shared->remove = [] { throw TessAPIError::notFound(); };
    State initial = adminState();
    initial.members = kListed.members;
    TeamStore t(service, initial);
    t.store.send(Feature::RemoveMemberTapped{3});
    t.store.receive(removeFailed(TessAPIError::notFound()), [](State& s) { s.errorMessage = "Not found."; });
}

TEST(TeamFeature, WhatIsThrownBecomesTheErrorOfTheResponse) {
    struct Row {
        std::function<void()> thrower;
        TessAPIError expected;
    };
    const std::vector<Row> rows{
        {[] { throw TessAPIError::rateLimited(); }, TessAPIError::rateLimited()},
        {[] { throw TessAPIError::gone("Team deleted"); }, TessAPIError::gone("Team deleted")},
        {[] { throw std::runtime_error("Connection refused"); }, TessAPIError::networkError("Connection refused")},
        {[] { throw 17; }, TessAPIError::networkError("Unknown error")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.userMessage());
        test::FakeTeamService service;
        service.shared->members = [thrower = row.thrower](std::int64_t) -> TeamMembersResponse {
            thrower();
            return {};
        };
        TeamStore t(service);
        t.store.send(Feature::OnAppear{}, [](State& s) { s.isLoading = true; });
        t.store.receive(loadFailed(row.expected), [&](State& s) {
            s.isLoading = false;
            s.errorMessage = row.expected.userMessage();
        });
    }
}

TEST(TeamFeature, DismissAndBindingsStartNothing) {
    TeamStore t;
    t.store.send(Feature::Dismiss{});
    t.store.send(Feature::Binding::set(&State::errorMessage, std::optional<std::string>()));
    EXPECT_TRUE(t.service.calls().empty());
}

}  // namespace team_feature_test
}  // namespace
}  // namespace tess
