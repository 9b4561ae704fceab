#include "core/teams/AcceptInviteFeature.h"

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"
#include "tests/teams/FakeTeamService.h"

namespace tess {
namespace {
namespace accept_invite_feature_test {

using Feature = AcceptInviteFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;
using Call = test::FakeTeamService::Call;

const std::string kToken = "inv-5e1c7a0b9d";

Feature::AcceptResponse joined(std::int64_t id) { return {Result<std::int64_t, TessAPIError>::success(id)}; }
Feature::AcceptResponse refused(TessAPIError error) {
    return {Result<std::int64_t, TessAPIError>::failure(std::move(error))};
}

TEST(AcceptInviteFeature, TwoTapsStartTwoRequestsAndEachOutcomeIsAppliedAsItArrives) {
    test::FakeTeamService service;
    Gate first;
    auto calls = std::make_shared<std::atomic<int>>(0);
    service.shared->accept = [first, calls]() -> std::int64_t {
        if (calls->fetch_add(1) == 0) {
            first.wait();
            return 7;
        }
        throw TessAPIError::notFound();
    };
    Store store(State(kToken), &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(Feature::AcceptTapped{}, [](State& s) { s.isAccepting = true; });
    ASSERT_TRUE(first.waitForArrivals());
    store.send(Feature::AcceptTapped{});
    store.receive(refused(TessAPIError::notFound()), [](State& s) {
        s.isAccepting = false;
        s.errorMessage = "Not found.";
    });
    first.open();
    // Success keeps the older message: the parent closes the sheet on Accepted anyway.
    store.receive(joined(7));
    store.receive(Feature::Accepted{7});
    EXPECT_EQ(service.calls(), (std::vector<Call>{{"accept", 0, kToken}, {"accept", 0, kToken}}));
}

TEST(AcceptInviteFeature, AFailureShowsTheMessageAndKeepsTheToken) {
    test::FakeTeamService service;
    service.shared->accept = []() -> std::int64_t { throw std::runtime_error("Network is unreachable"); };
    Store store(State(kToken), &Feature::reduce, service.dependencies(), test::gtestFailure());
    store.send(Feature::AcceptTapped{}, [](State& s) { s.isAccepting = true; });
    store.receive(refused(TessAPIError::networkError("Network is unreachable")), [](State& s) {
        s.isAccepting = false;
        s.errorMessage = "Network is unreachable";
    });
    store.send(Feature::Dismiss{});
    EXPECT_EQ(store.state().token, kToken);
}

TEST(AcceptInviteFeature, TheTokenIsNeverWrittenOut) {
    std::ostringstream text;
    text << State(kToken);
    EXPECT_EQ(text.str().find(kToken), std::string::npos);
    EXPECT_NE(text.str().find("isAccepting"), std::string::npos);
}

}  // namespace accept_invite_feature_test
}  // namespace
}  // namespace tess
