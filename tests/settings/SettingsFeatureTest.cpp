#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/SettingsFeature.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace settings_feature_test {

using Feature = SettingsFeature;
using State = Feature::State;
using Action = Feature::Action;

State signedIn() {
    State s;
    s.username = "alice";
    s.credits = 12;
    s.freeCredits = 3;
    s.apiKey = "tk_live_0123456789abcdef";
    s.subscription = SubscriptionInfo{SubscriptionTier::pro, "active", "2026-01-31T00:00:00Z"};
    s.teamId = 7;
    s.teamRole = TeamRole::admin;
    s.teamName = "Ops";
    return s;
}

TEST(SettingsFeature, TheDefaultsHoldNothingButZeroCreditsAndTheCreditsPlan) {
    const State s;
    EXPECT_EQ(s.username, "");
    EXPECT_EQ(s.credits, 0);
    EXPECT_EQ(s.freeCredits, 0);
    EXPECT_FALSE(s.apiKey.has_value());
    EXPECT_EQ(s.subscription, (SubscriptionInfo{SubscriptionTier::credits, std::nullopt, std::nullopt}));
    EXPECT_FALSE(s.subscription.isActive());
    EXPECT_FALSE(s.teamId || s.teamRole || s.teamName);
}

TEST(SettingsFeature, EveryActionLeavesTheStateEqualAndStartsNothing) {
    const std::vector<Action> actions = {Feature::LogoutConfirmed{}, Feature::CopyAPIKey{},     Feature::BuyCredits{},
                                         Feature::ManageSubscription{}, Feature::ViewTeamTapped{}, Feature::CreateTeamTapped{},
                                         Feature::HelpTapped{},        Feature::HistoryTapped{}};
    for (const State& start : {State{}, signedIn()}) {
        TestStore<State, Action> store(start, &Feature::reduce, Dependencies::test(), test::gtestFailure());
        for (const auto& action : actions) store.send(action, [](State&) {});
    }
}

TEST(SettingsFeature, PrintingTheStateHidesTheAPIKey) {
    std::ostringstream text;
    text << signedIn();
    EXPECT_EQ(text.str().find("0123456789abcdef"), std::string::npos);
    EXPECT_NE(text.str().find("Ops"), std::string::npos);
}

}  // namespace settings_feature_test
}  // namespace
}  // namespace tess
