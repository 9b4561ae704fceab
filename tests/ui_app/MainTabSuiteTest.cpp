// The main tab's credit counts reaching the widget's suite file through the real suite client.
#include <QSettings>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "core/api/APIClient.h"
#include "core/app/MainTabFeature.h"
#include "core/platform/WidgetCenter.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"
#include "tests/ui_platform/SuiteFolder.h"
#include "ui/platform/QtAppGroupDefaults.h"

namespace tess {
namespace {
namespace main_tab_suite_test {

using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;

// Counts the widget reloads, each asked for after the suite was written.
struct Reloads {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    bool waitFor(int wanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return count >= wanted; });
    }
};

Action accountReply(std::int64_t credits, std::int64_t freeCredits) {
    AccountResponse account;
    account.credits = credits;
    account.freeCredits = freeCredits;
    return Feature::Dashboard{DashboardFeature::AccountResponse{Result<AccountResponse, TessAPIError>::success(account)}};
}

TEST(MainTabSuite, AccountRepliesAndCreditRefreshesReachTheSuiteFile) {
    testing::SuiteFolder folder;
    auto reloads = std::make_shared<Reloads>();
    Dependencies deps = Dependencies::test();
    deps.set(APIClient::unimplementedValue());
    deps.set(QtAppGroupDefaults::client());
    deps.set(WidgetCenter{[reloads] {
        {
            std::lock_guard lock(reloads->mutex);
            ++reloads->count;
        }
        reloads->changed.notify_all();
    }});
    TestStore<State, Action> store(State("alice"), &Feature::reduce, deps, test::gtestFailure());

    struct Step {
        Action action;
        std::int64_t written;  // free credits included
    };
    const Step steps[] = {
        {accountReply(10, 5), 15},
        {Feature::Payments{PaymentsFeature::CreditsRefreshed{42}}, 42},
        {accountReply(20, 7), 27},
        {accountReply(std::numeric_limits<std::int64_t>::max(), 1), std::numeric_limits<std::int64_t>::max()},
    };
    int sent = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.written);
        // The state's fan-out is the main tab's own test; here only what reaches the file counts.
        store.send(step.action, [&](State& s) { (void)Feature::reduce(s, step.action, deps); });
        ASSERT_TRUE(reloads->waitFor(++sent));
        QSettings suite(QString::fromStdString(folder.suite().string()), QSettings::IniFormat);
        ASSERT_EQ(suite.status(), QSettings::NoError);
        bool isNumber = false;
        EXPECT_EQ(suite.value("credits").toLongLong(&isNumber), step.written);
        EXPECT_TRUE(isNumber);
        EXPECT_EQ(suite.value("username").toString(), QStringLiteral("alice"));
        EXPECT_EQ(QtAppGroupDefaults::readCredits(), step.written);
    }
    store.finish();
}

}  // namespace main_tab_suite_test
}  // namespace
}  // namespace tess
