#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/SettingsFeature.h"
#include "core/platform/UserDefaults.h"
#include "core/store/Gate.h"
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

constexpr const char* kAppLock = "biometricLockEnabled";

Dependencies withDefaults(const UserDefaults& defaults) {
    Dependencies deps = Dependencies::test();
    deps.set(defaults);
    return deps;
}

// The switch reads what is stored when the screen shows.
TEST(SettingsFeature, TheAppLockSwitchShowsWhatIsStored) {
    UserDefaults defaults = UserDefaults::inMemory();
    defaults.setBool(true, kAppLock);
    TestStore<State, Action> store(State{}, &Feature::reduce, withDefaults(defaults), test::gtestFailure());
    store.send(Feature::OnAppear{}, [](State& s) { s.appLockOn = true; });
}

// A flip is shown at once and written off the main thread; the switch then shows what the file
// holds: the flip when it was saved, what stayed, with the notice, when it was not.
TEST(SettingsFeature, AFlipIsWrittenByAnEffectAndTheSwitchEndsAsStored) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "saved");
        UserDefaults defaults = UserDefaults::inMemory();
        UserDefaults file = defaults;
        file.setBool = [refused, inner = defaults.setBool](bool value, const std::string& key) {
            return !refused && inner(value, key);
        };
        TestStore<State, Action> store(State{}, &Feature::reduce, withDefaults(file), test::gtestFailure());
        store.send(Feature::AppLockToggled{true}, [](State& s) {
            s.appLockOn = true;
            s.appLockSaving = true;
        });
        store.receive(Feature::AppLockSaved{!refused, !refused}, [&](State& s) {
            s.appLockOn = !refused;
            s.appLockSaving = false;
            s.appLockNotSaved = refused;
        });
        EXPECT_EQ(defaults.boolForKey(kAppLock), !refused);
        // The next flip takes the notice away while it is written.
        store.send(Feature::AppLockToggled{false}, [](State& s) {
            s.appLockOn = false;
            s.appLockSaving = true;
            s.appLockNotSaved = false;
        });
        store.receive(Feature::AppLockSaved{!refused, false}, [&](State& s) {
            s.appLockSaving = false;
            s.appLockNotSaved = refused;
        });
    }
}

// Flips made while a write runs wait for it: one write at a time, and the last flip is the one
// that is written, shown, and read on the next appearance.
TEST(SettingsFeature, FlipsDuringAWriteWaitForItAndTheLastOneStays) {
    UserDefaults defaults = UserDefaults::inMemory();
    const Gate disk;
    auto writes = std::make_shared<std::vector<bool>>();
    UserDefaults held = defaults;
    held.setBool = [disk, writes, inner = defaults.setBool](bool value, const std::string& key) {
        writes->push_back(value);
        if (writes->size() == 1) disk.wait();
        return inner(value, key);
    };
    TestStore<State, Action> store(State{}, &Feature::reduce, withDefaults(held), test::gtestFailure());
    store.send(Feature::AppLockToggled{true}, [](State& s) {
        s.appLockOn = true;
        s.appLockSaving = true;
    });
    ASSERT_TRUE(disk.waitForArrivals());
    store.send(Feature::AppLockToggled{false}, [](State& s) {
        s.appLockOn = false;
        s.appLockNext = false;
    });
    store.send(Feature::OnAppear{}, [](State&) {});   // the flip is shown, not the file
    store.send(Feature::AppLockToggled{true}, [](State& s) {
        s.appLockOn = true;
        s.appLockNext = true;
    });
    store.send(Feature::AppLockToggled{false}, [](State& s) {
        s.appLockOn = false;
        s.appLockNext = false;
    });
    disk.open();
    store.receive(Feature::AppLockSaved{true, true}, [](State& s) { s.appLockNext.reset(); });
    store.receive(Feature::AppLockSaved{true, false}, [](State& s) { s.appLockSaving = false; });
    EXPECT_EQ(*writes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(defaults.boolForKey(kAppLock));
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
