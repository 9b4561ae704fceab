#include "core/app/DashboardFeature.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/links/DeepLinkParser.h"
#include "core/notes/NoteRevealFeature.h"
#include "core/store/Compose.h"
#include "core/store/Gate.h"
#include "core/store/OptionalChild.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace dashboard_feature_test {

using Feature = DashboardFeature;
using State = Feature::State;
using Action = Feature::Action;
using Mutation = std::function<void(State&)>;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kWeb = "https://" + DeepLinkParser::webHost();

Note note(const std::string& id) { return Note{id, "Groceries", 1, 0, "2026-03-01 00:00:00", std::nullopt}; }
SelfInboxItem item(const std::string& token, const std::string& title) {
    return SelfInboxItem{token, title, "2026-03-01 00:00:00"};
}

AccountResponse account(std::int64_t credits, std::int64_t freeCredits, std::vector<Note> notes) {
    AccountResponse a;
    a.credits = credits;
    a.freeCredits = freeCredits;
    a.notes = std::move(notes);
    return a;
}

Feature::AccountResponse accountOk(AccountResponse a) {
    return {Result<AccountResponse, TessAPIError>::success(std::move(a))};
}
Feature::AccountResponse accountFailed(TessAPIError e) { return {Result<AccountResponse, TessAPIError>::failure(std::move(e))}; }
Feature::InboxResponse inboxOk(std::vector<SelfInboxItem> items) {
    return {Result<std::vector<SelfInboxItem>, TessAPIError>::success(std::move(items))};
}
Feature::InboxResponse inboxFailed(TessAPIError e) {
    return {Result<std::vector<SelfInboxItem>, TessAPIError>::failure(std::move(e))};
}

// The two loads answer from the row's scripts and count their calls.
struct FakeService {
    std::function<AccountResponse()> account = [] { return AccountResponse{}; };
    std::function<std::vector<SelfInboxItem>()> inbox = [] { return std::vector<SelfInboxItem>{}; };
    std::shared_ptr<std::atomic<int>> accountCalls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> inboxCalls = std::make_shared<std::atomic<int>>(0);

    Dependencies deps() const {
        APIClient api = APIClient::unimplementedValue();
        api.account = [answer = account, calls = accountCalls](std::stop_token) {
            ++*calls;
            return answer();
        };
        api.selfInbox = [answer = inbox, calls = inboxCalls](std::stop_token) {
            ++*calls;
            return answer();
        };
        Dependencies deps = Dependencies::test();
        deps.set(api);
        return deps;
    }
};

struct Step {
    bool received;
    Action action;
    Mutation change;
};
Step send(Action action, Mutation change = {}) { return {false, std::move(action), std::move(change)}; }
Step got(Action action, Mutation change = {}) { return {true, std::move(action), std::move(change)}; }

struct Row {
    const char* what;
    Mutation start;
    FakeService service;
    std::vector<Step> steps;
    int accountCalls;
    int inboxCalls;
};

FakeService answering(AccountResponse a) {
    FakeService s;
    s.account = [a] { return a; };
    return s;
}
FakeService failingAccount(std::function<AccountResponse()> thrower) {
    FakeService s;
    s.account = std::move(thrower);
    return s;
}
FakeService inboxAnswering(std::function<std::vector<SelfInboxItem>()> answer) {
    FakeService s;
    s.inbox = std::move(answer);
    return s;
}

Row submitted(const char* what, std::string text, std::optional<std::string> navigatesTo) {
    const bool recognised = DeepLinkParser::parseRaw(text).has_value();
    Row row{what, [text](State& s) { s.showingRevealInput = true; s.revealInput = text; }, {}, {}, 0, 0};
    row.steps.push_back(send(Feature::RevealInputSubmitted{}, [recognised](State& s) {
        if (!recognised) return;
        s.revealInput.clear();
        s.showingRevealInput = false;
    }));
    if (navigatesTo) row.steps.push_back(got(Feature::NavigateToReveal{*navigatesTo}));
    return row;
}

std::vector<Row> table() {
    const auto loading = [](State& s) { s.isLoadingAccount = true; };
    const auto syncing = [](State& s) { s.isSyncingInbox = true; };
    const auto a = item("a", "first");
    const auto b = item("b", "second");
    const auto a2 = item("a", "again");
    return {
        {"two appearances start one load; a later one starts another", {}, answering(account(10, 5, {note("n1")})),
         {send(Feature::OnAppear{}, loading), send(Feature::OnAppear{}),
          got(accountOk(account(10, 5, {note("n1")})),
              [](State& s) {
                  s.isLoadingAccount = false;
                  s.credits = 10;
                  s.freeCredits = 5;
                  s.remoteNotes = {note("n1")};
              }),
          send(Feature::OnAppear{}, loading),
          got(accountOk(account(10, 5, {note("n1")})), [](State& s) { s.isLoadingAccount = false; })},
         2, 0},
        {"an appearance during an inbox sync still loads", syncing, answering(account(1, 0, {})),
         {send(Feature::OnAppear{}, loading),
          got(accountOk(account(1, 0, {})), [](State& s) {
              s.isLoadingAccount = false;
              s.credits = 1;
          })},
         1, 0},
        {"a failed load keeps the counts and notes",
         [](State& s) {
             s.credits = 7;
             s.freeCredits = 3;
             s.remoteNotes = {note("n1")};
         },
         failingAccount([]() -> AccountResponse { throw TessAPIError::notAuthenticated(); }),
         {send(Feature::OnAppear{}, loading),
          got(accountFailed(TessAPIError::notAuthenticated()), [](State& s) { s.isLoadingAccount = false; })},
         1, 0},
        {"a failure that is no service error becomes a network error", {},
         failingAccount([]() -> AccountResponse { throw std::runtime_error("offline"); }),
         {send(Feature::OnAppear{}, loading),
          got(accountFailed(TessAPIError::networkError("offline")), [](State& s) { s.isLoadingAccount = false; })},
         1, 0},
        {"an account without notes empties the list", [](State& s) { s.remoteNotes = {note("n1"), note("n2")}; },
         answering(account(0, 0, {})),
         {send(Feature::OnAppear{}, loading),
          got(accountOk(account(0, 0, {})), [](State& s) {
              s.isLoadingAccount = false;
              s.remoteNotes.clear();
          })},
         1, 0},
        {"two syncs start one; an empty inbox empties the list", [a](State& s) { s.inboxItems = {a}; },
         inboxAnswering([] { return std::vector<SelfInboxItem>{}; }),
         {send(Feature::SyncTapped{}, syncing), send(Feature::SyncTapped{}),
          got(inboxOk({}), [](State& s) {
              s.isSyncingInbox = false;
              s.inboxItems.clear();
          })},
         0, 1},
        {"a sync replaces the items as received", {}, inboxAnswering([a, b] { return std::vector{b, a}; }),
         {send(Feature::SyncTapped{}, syncing), got(inboxOk({b, a}), [a, b](State& s) {
              s.isSyncingInbox = false;
              s.inboxItems = {b, a};
          })},
         0, 1},
        {"a failed sync keeps the items", [a](State& s) { s.inboxItems = {a}; },
         inboxAnswering([]() -> std::vector<SelfInboxItem> { throw TessAPIError::rateLimited(); }),
         {send(Feature::SyncTapped{}, syncing),
          got(inboxFailed(TessAPIError::rateLimited()), [](State& s) { s.isSyncingInbox = false; })},
         0, 1},
        {"tapping a token two items share removes both and reveals once",
         [a, b, a2](State& s) { s.inboxItems = {a, b, a2}; }, {},
         {send(Feature::InboxItemTapped{"a"}, [b](State& s) { s.inboxItems = {b}; }),
          got(Feature::NavigateToReveal{"a"})},
         0, 0},
        {"tapping a token no item has still reveals", [a](State& s) { s.inboxItems = {a}; }, {},
         {send(Feature::InboxItemTapped{"zz"}), got(Feature::NavigateToReveal{"zz"})}, 0, 0},
        {"a malformed inbox token is passed on for the reveal sheet to refuse", {}, {},
         {send(Feature::InboxItemTapped{"../api/account"}), got(Feature::NavigateToReveal{"../api/account"})}, 0, 0},
        {"the reveal field is a bound field", {}, {},
         {send(Feature::Binding::set(&State::revealInput, "abc"), [](State& s) { s.revealInput = "abc"; }),
          send(Feature::Binding::set(&State::showingRevealInput, true), [](State& s) { s.showingRevealInput = true; })},
         0, 0},
        submitted("a web note link among spaces", "  " + kWeb + "/note/" + kToken + " \n", kToken),
        submitted("a bare token", kToken, kToken),
        submitted("a stream link", kWeb + "/stream/" + kToken, std::nullopt),
        submitted("an invitation link", "tessarin://team/accept/abc", std::nullopt),
        submitted("the compose link", "tessarin://compose", std::nullopt),
        submitted("an upper-case token", "ABCDEF" + kToken.substr(6), std::nullopt),
        submitted("any other text", "hello", std::nullopt),
    };
}

TEST(DashboardFeature, Behaviour) {
    for (auto& row : table()) {
        SCOPED_TRACE(row.what);
        State start("alice");
        if (row.start) row.start(start);
        TestStore<State, Action> store(start, &Feature::reduce, row.service.deps(), test::gtestFailure());
        for (auto& step : row.steps) {
            if (step.received) store.receive(step.action, step.change);
            else store.send(step.action, step.change);
        }
        store.finish();
        EXPECT_EQ(*row.service.accountCalls, row.accountCalls);
        EXPECT_EQ(*row.service.inboxCalls, row.inboxCalls);
    }
}

TEST(DashboardFeature, TheRevealSheetRefusesAMalformedInboxTokenBeforeAnyRequest) {
    Dependencies deps = Dependencies::test();
    deps.set(APIClient::unimplementedValue());
    TestStore<NoteRevealFeature::State, NoteRevealFeature::Action> reveal(
        NoteRevealFeature::State("../api/account"), &NoteRevealFeature::reduce, deps, test::gtestFailure());
    const auto refused = [](NoteRevealFeature::State& s) {
        s.errorMessage = std::string(NoteRevealFeature::kInvalidTokenMessage);
    };
    reveal.send(NoteRevealFeature::OnAppear{}, refused);
    reveal.send(NoteRevealFeature::RevealTapped{});
    reveal.finish();
}

// A parent that can close the dashboard, ending the work it started.
struct Host {
    struct State {
        OptionalChild<DashboardFeature::State> dashboard;
        bool operator==(const State&) const = default;
    };
    struct Dashboard {
        DashboardFeature::Action action;
        bool operator==(const Dashboard&) const = default;
    };
    struct Close {
        bool operator==(const Close&) const = default;
    };
    using Action = std::variant<Dashboard, Close>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps)
            .ifLet(&State::dashboard, &Dashboard::action, DashboardFeature::reduce)
            .then([](State& s, const Action& a, const Dependencies&) {
                if (std::holds_alternative<Close>(a)) s.dashboard.reset();
                return Effect<Action>::none();
            });
    }
};

TEST(DashboardFeature, ALoadEndedBeforeItsReplySendsNothing) {
    for (const bool account : {true, false}) {
        SCOPED_TRACE(account ? "account" : "inbox");
        Gate call;
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        APIClient api = APIClient::unimplementedValue();
        api.account = [call, stopped](std::stop_token stop) {
            *stopped = !call.wait(stop);
            return AccountResponse{};
        };
        api.selfInbox = [call, stopped](std::stop_token stop) {
            *stopped = !call.wait(stop);
            return std::vector<SelfInboxItem>{};
        };
        Dependencies deps = Dependencies::test();
        deps.set(api);
        Host::State start;
        start.dashboard = DashboardFeature::State("alice");
        TestStore<Host::State, Host::Action> store(start, &Host::reduce, deps, test::gtestFailure());
        if (account) {
            store.send(Host::Dashboard{DashboardFeature::OnAppear{}}, [](Host::State& s) { s.dashboard->isLoadingAccount = true; });
        } else {
            store.send(Host::Dashboard{DashboardFeature::SyncTapped{}}, [](Host::State& s) { s.dashboard->isSyncingInbox = true; });
        }
        ASSERT_TRUE(call.waitForArrivals());
        store.send(Host::Close{}, [](Host::State& s) { s.dashboard.reset(); });
        store.finish();
        EXPECT_TRUE(*stopped);
    }
}

}  // namespace dashboard_feature_test
}  // namespace
}  // namespace tess
