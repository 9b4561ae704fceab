#include "core/vault/VaultFeature.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/models/TessAPIError.h"
#include "core/foundation/Clock.h"
#include "core/foundation/UtcTime.h"
#include "core/platform/Calendar.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "core/vault/CreditCostRow.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace vault_feature_test {

using Feature = VaultFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;
using namespace std::chrono_literals;

VaultItem item(std::string createdAt, std::int64_t size) {
    return VaultItem{"t" + std::to_string(size), std::nullopt, size, "2099-01-01 00:00:00", std::move(createdAt),
                     std::nullopt};
}

// 2026-03-15 12:00:00 UTC.
double midMarch() { return double(*parseSqlUtc("2026-03-15 12:00:00")); }

Dependencies monthDeps(std::chrono::seconds offset) {
    Dependencies deps = Dependencies::test();
    deps.set(Clock{[] { return midMarch(); }});
    deps.set(Calendar::fixedOffset(offset));
    return deps;
}

TEST(VaultFeature, TheMonthlyQuotaCountsWhatThisLocalMonthCreated) {
    const std::vector<VaultItem> items = {
        item("2026-03-01 00:00:00", 1),          // midnight UTC on the first
        item("2026-03-05T10:00:00Z", 2),         // read with its zone
        item("2026-03-05 10:00:00+01:00", 4),    // read with its offset
        item("2026-02-28 23:59:59", 16),         // March already, east of UTC
        item("2026-03-05 10:00:00.250", 32),     // fractional seconds are not read
        item("2026-01-20 08:00:00", 64),         // an earlier month
        item("yesterday", 128),                  // unreadable
    };
    struct Row {
        const char* zone;
        std::chrono::seconds offset;
        std::int64_t used;
    };
    for (const Row& row : {Row{"UTC", 0s, 1 + 2 + 4}, Row{"UTC+1", 1h, 1 + 2 + 4 + 16}, Row{"UTC-5", -5h, 2 + 4}}) {
        SCOPED_TRACE(row.zone);
        Store store(State{}, &Feature::reduce, monthDeps(row.offset), test::gtestFailure());
        store.send(Feature::ItemsLoaded{items}, [&](State& s) {
            s.items = items;  // every item stays listed
            s.quotaUsedBytes = row.used;
        });
        store.send(Feature::ItemsLoaded{{}}, [](State& s) {
            s.items.clear();
            s.quotaUsedBytes = 0;
        });
    }
}

TEST(VaultFeature, TheQuotaSumSaturates) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::vector<VaultItem> items = {item("2026-03-02 00:00:00", max), item("2026-03-03 00:00:00", 5)};
    Store store(State{}, &Feature::reduce, monthDeps(0s), test::gtestFailure());
    store.send(Feature::ItemsLoaded{items}, [&](State& s) {
        s.items = items;
        s.quotaUsedBytes = max;
    });
}

TEST(VaultFeature, QuotaFiguresByTierWhateverTheStatus) {
    struct Row {
        SubscriptionTier tier;
        std::int64_t limit;
    };
    for (const Row& row : {Row{SubscriptionTier::credits, 0}, Row{SubscriptionTier::pro, 50},
                           Row{SubscriptionTier::unlimited, 500}}) {
        for (const std::optional<std::string>& status :
             {std::optional<std::string>{}, std::optional<std::string>{"active"}, std::optional<std::string>{"canceled"}}) {
            State state;
            state.subscription = SubscriptionInfo{row.tier, status, std::nullopt};
            EXPECT_EQ(state.quotaLimitGB(), row.limit) << row.tier << " " << status.value_or("-");
        }
    }
    State state;
    state.quotaUsedBytes = 1610612736;
    EXPECT_DOUBLE_EQ(state.quotaUsedGB(), 1.5);
}

TEST(VaultFeature, CreditsAfterAnUploadNeverGoBelowZero) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Row {
        std::int64_t credits;
        std::optional<std::int64_t> used;
        std::int64_t after;
    };
    for (const Row& row : {Row{3, 5, 0}, Row{10, 4, 6}, Row{10, std::nullopt, 10}, Row{7, 0, 7}, Row{5, -2, 7},
                           Row{min, 1, 0}, Row{1, min, max}}) {
        State start;
        start.credits = row.credits;
        start.isUploading = true;
        start.items = {item("2026-03-02 00:00:00", 9)};
        start.quotaUsedBytes = 9;
        Store store(start, &Feature::reduce, Dependencies::test(), test::gtestFailure());
        store.send(Feature::UploadComplete{"https://v/x#ab", row.used}, [&](State& s) {
            s.isUploading = false;
            s.uploadProgress = 1.0;
            s.shareURL = "https://v/x#ab";
            s.credits = row.after;
        });
    }
}

TEST(VaultFeature, APickWhileUploadingStartsNothing) {
    State start;
    start.isUploading = true;
    start.uploadProgress = 0.5;
    start.errorMessage = "older";
    // The test values fail the test if anything is drawn, opened or sent.
    Store store(start, &Feature::reduce, Dependencies::test(), test::gtestFailure());
    store.send(Feature::FileSelected{"/tmp/anything"}, [](State&) {});
}

TEST(VaultFeature, SimpleStateChanges) {
    Store store(State{}, &Feature::reduce, Dependencies::test(), test::gtestFailure());
    store.send(Feature::DismissShareURL{}, [](State&) {});
    store.send(Feature::ClearError{}, [](State&) {});
    store.send(Feature::UploadProgress{0.5}, [](State& s) { s.uploadProgress = 0.5; });
    store.send(Feature::UploadFailed{"Not found."}, [](State& s) { s.errorMessage = "Not found."; });
    store.send(Feature::ClearError{}, [](State& s) { s.errorMessage.reset(); });
}

TEST(VaultFeature, EveryAppearanceLoadsTheListAndFailuresShowNothing) {
    Gate first;
    Gate second;
    auto calls = std::make_shared<std::atomic<int>>(0);
    const std::vector<VaultItem> listed = {item("2026-03-02 00:00:00", 3)};
    Dependencies deps = monthDeps(0s);
    APIClient api = APIClient::unimplementedValue();
    api.vaultItems = [=](std::stop_token stop) -> std::vector<VaultItem> {
        if (++*calls == 1) {
            first.wait(stop);
            throw TessAPIError::notAuthenticated();
        }
        second.wait(stop);
        return listed;
    };
    deps.set(api);
    Store store(State{}, &Feature::reduce, deps, test::gtestFailure());
    store.send(Feature::OnAppear{}, [](State&) {});
    store.send(Feature::OnAppear{}, [](State&) {});  // no guard: a second load while the first runs
    first.open();
    second.open();
    store.receive(Feature::ItemsLoaded{listed}, [&](State& s) {
        s.items = listed;
        s.quotaUsedBytes = 3;
    });
    store.finish();
    EXPECT_EQ(calls->load(), 2);
}

TEST(VaultFeature, TheCostTableIsFixed) {
    const auto& rows = creditCostRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front(), (CreditCostRow{"\u2264 10 MB", "2 credits"}));
    EXPECT_EQ(rows.back(), (CreditCostRow{"> 1 GB", "Subscribers only"}));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].isDim(), i == 4) << rows[i].sizeLabel;
}

}  // namespace vault_feature_test
}  // namespace
}  // namespace tess
