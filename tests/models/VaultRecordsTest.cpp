#include "core/models/VaultItem.h"
#include "core/models/VaultListResponse.h"
#include "core/models/VaultUploadResponse.h"

#include "core/foundation/StrictJson.h"
#include "tests/models/DecodeTable.h"
#include "tests/models/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tess {
namespace {
namespace vault_records_test {

using testing::runDecodeTable;

VaultItem itemOfSize(std::int64_t size) { return VaultItem{"t", std::nullopt, size, "", "", std::nullopt}; }

TEST(VaultItem, FormattedSize) {
    struct Row {
        std::int64_t size;
        const char* text;
    };
    const Row rows[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {1610612736, "1.50 GB"},
        {-5, "-5 B"},
        {INT64_MAX, "8589934592.00 GB"},
        {INT64_MIN, "-9223372036854775808 B"},
    };
    for (const Row& row : rows) EXPECT_EQ(itemOfSize(row.size).formattedSize(), row.text) << row.size;

    // A locale with a decimal comma changes nothing.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(itemOfSize(1536).formattedSize(), "1.5 KB");
        std::setlocale(LC_ALL, "C");
    }
}

TEST(VaultItem, IsExpiredInAnyTimeZone) {
    const double now = 1750000000;  // 2025-06-15 15:06:40 UTC
    struct Row {
        const char* expiresAt;
        bool expired;
    };
    const Row rows[] = {
        {"2020-01-01 00:00:00", true},
        {"2999-01-01 00:00:00", false},
        {"2020-01-01T00:00:00Z", true},  // already zoned: no second "Z"
        {"2020-01-01T00:00:00+02:00", true},
        {"2025-06-15 15:06:40", false},  // equal to now
        {"2025-06-15 15:06:39", true},
        {"2025-06-15T17:06:41+02:00", false},
        {"2025-06-15T17:06:39+02:00", true},
        {"2020-01-01T00:00:00.000Z", false},
        {"", false},
        {"yesterday", false},
    };
    for (const char* zone : {"UTC0", "NST3:30", "XYZ-14"}) {
        testing::TimeZoneGuard guard(zone);
        for (const Row& row : rows) {
            VaultItem item = itemOfSize(1);
            item.expiresAt = row.expiresAt;
            EXPECT_EQ(item.isExpired(now), row.expired) << zone << " '" << row.expiresAt << "'";
        }
    }
}

TEST(VaultRecords, Decoding) {
    runDecodeTable<VaultItem>({
        {"optionals absent", R"({"tokenId":"t","sizeBytes":1,"expiresAt":"e","createdAt":"c"})", {}},
        {"optionals null", R"({"tokenId":"t","fileName":null,"sizeBytes":1,"expiresAt":"e","createdAt":"c","downloadedAt":null})", {}},
        {"sizeBytes as text", R"({"tokenId":"t","sizeBytes":"1","expiresAt":"e","createdAt":"c"})", "sizeBytes"},
        {"sizeBytes beyond int64", R"({"tokenId":"t","sizeBytes":9223372036854775808,"expiresAt":"e","createdAt":"c"})", "sizeBytes"},
        {"createdAt missing", R"({"tokenId":"t","sizeBytes":1,"expiresAt":"e"})", "createdAt"},
        {"snake-case keys are not read", R"({"token_id":"t","sizeBytes":1,"expiresAt":"e","createdAt":"c"})", "tokenId"},
    });
    runDecodeTable<VaultListResponse>({
        {"empty list", R"({"items":[]})", {}},
        {"items missing", R"({})", "items"},
        {"items not a list", R"({"items":{}})", "items"},
        {"one bad item", R"({"items":[{"tokenId":"t","sizeBytes":1,"expiresAt":"e","createdAt":"c"},{"tokenId":"u"}]})",
         "items[1].sizeBytes"},
    });
    runDecodeTable<VaultUploadResponse>({
        {"creditsUsed absent", R"({"shareUrl":"https://x/v/t"})", {}},
        {"shareUrl missing", R"({"creditsUsed":1})", "shareUrl"},
        {"creditsUsed as text", R"({"shareUrl":"u","creditsUsed":"1"})", "creditsUsed"},
    });
    EXPECT_EQ(VaultUploadResponse::fromJson(parseJson(R"({"shareUrl":"u"})")).creditsUsed, std::nullopt);
    EXPECT_TRUE(VaultListResponse::fromJson(parseJson(R"({"items":[]})")).items.empty());
}

TEST(VaultItem, EncodesWithoutAbsentOptionals) {
    const auto item = VaultItem::fromJson(
        parseJson(R"({"tokenId":"t","fileName":null,"sizeBytes":5,"expiresAt":"e","createdAt":"c"})"));
    const auto json = item.toJson();
    EXPECT_FALSE(json.contains("fileName"));
    EXPECT_FALSE(json.contains("downloadedAt"));
    EXPECT_EQ(VaultItem::fromJson(json), item);
    const VaultItem full{"t", "a.pdf", 5, "e", "c", "d"};
    EXPECT_EQ(VaultItem::fromJson(full.toJson()), full);
}

}  // namespace vault_records_test
}  // namespace
}  // namespace tess
