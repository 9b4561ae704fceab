#include "core/models/LocalStream.h"
#include "core/models/PendingStream.h"
#include "core/models/StreamMessage.h"
#include "core/models/StreamMode.h"
#include "core/models/StreamTTL.h"
#include "core/models/TessStream.h"

#include "core/BuildConfig.h"
#include "core/foundation/StrictJson.h"
#include "core/models/ExpiryRules.h"
#include "tests/models/DecodeTable.h"
#include "tests/models/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

namespace tess {
namespace {
namespace stream_records_test {

using testing::runDecodeTable;

const std::string kTokenId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "fedcba9876543210fedcba9876543210";

std::string isoUtc(std::time_t t, const char* format) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

TEST(LocalStream, DecodingAndEncoding) {
    runDecodeTable<LocalStream>({
        {"title absent", R"({"tokenId":"a","secret":"s","expiresAt":"e","createdAt":"c"})", {}},
        {"title null", R"({"tokenId":"a","secret":"s","title":null,"expiresAt":"e","createdAt":"c"})", {}},
        {"createdAt missing", R"({"tokenId":"a","secret":"s","expiresAt":"e"})", "createdAt"},
        {"createdAt as number", R"({"tokenId":"a","secret":"s","expiresAt":"e","createdAt":1})", "createdAt"},
        {"secret missing", R"({"tokenId":"a","expiresAt":"e","createdAt":"c"})", "secret"},
        {"title as bool", R"({"tokenId":"a","secret":"s","title":true,"expiresAt":"e","createdAt":"c"})", "title"},
    });
    const LocalStream untitled{kTokenId, kSecret, std::nullopt, "2025-06-01 08:30:00", "2025-06-01T07:30:00Z"};
    EXPECT_FALSE(untitled.toJson().contains("title"));
    EXPECT_EQ(LocalStream::fromJson(parseJson(untitled.toJson().dump())), untitled);
    LocalStream titled = untitled;
    titled.title = "Deploy log";
    EXPECT_EQ(LocalStream::fromJson(parseJson(titled.toJson().dump())), titled);
    EXPECT_NE(titled, untitled);
    EXPECT_EQ(LocalStream::fromJson(parseJson(
                  R"({"tokenId":"a","secret":"s","title":null,"expiresAt":"e","createdAt":"c"})")),
              (LocalStream{"a", "s", std::nullopt, "e", "c"}));
}

TEST(TessStream, DecodingAndEncoding) {
    runDecodeTable<TessStream>({
        {"minimal", R"({"tokenId":"a","expiresAt":"e"})", {}},
        {"expiresAt missing", R"({"tokenId":"a"})", "expiresAt"},
        {"tokenId as number", R"({"tokenId":1,"expiresAt":"e"})", "tokenId"},
    });
    const TessStream stream{"a", std::nullopt, "e"};
    EXPECT_EQ(stream.toJson(), parseJson(R"({"tokenId":"a","expiresAt":"e"})"));
    EXPECT_EQ(TessStream::fromJson(stream.toJson()), stream);
    EXPECT_EQ(stream.id(), "a");
}

TEST(StreamLinks, EndInTheFullToken) {
    const PendingStream pending{kTokenId, kSecret};
    const LocalStream local{kTokenId, kSecret, std::nullopt, "", ""};
    const std::string expected = std::string(build::kWebOrigin) + "/stream/" + kTokenId + kSecret;
    EXPECT_EQ(pending.shareURL(), expected);
    EXPECT_EQ(local.shareURL(), expected);
    EXPECT_EQ(pending.writeToken(), kTokenId + kSecret);
    EXPECT_EQ(pending.watchToken(), pending.writeToken());
    EXPECT_EQ(local.fullToken(), pending.writeToken());
}

TEST(LocalStream, IsExpiredInAnyTimeZone) {
    const double now = std::floor(currentUnixTime());
    const auto t = static_cast<std::time_t>(now);
    struct Row {
        std::string expiresAt;
        bool expired;
    };
    const Row rows[] = {
        {"2020-01-01 00:00:00", true},
        {"2999-01-01 00:00:00", false},
        {"2020-01-01T00:00:00Z", true},        // already zoned: no second "Z"
        {"2020-01-01T00:00:00+02:00", true},   // read with its offset
        {"2999-01-01T00:00:00-05:00", false},
        {"2020-01-01T00:00:00.000Z", false},   // fractional seconds do not parse
        {"", false},
        {"soon", false},
        {"2020-01-01", false},
        {isoUtc(t - 60, "%Y-%m-%d %H:%M:%S"), true},
        {isoUtc(t + 60, "%Y-%m-%d %H:%M:%S"), false},
        {isoUtc(t, "%Y-%m-%dT%H:%M:%SZ"), false},  // equal to now is not expired yet
        {isoUtc(t - 1, "%Y-%m-%dT%H:%M:%SZ"), true},
        // One hour ahead of UTC written with a +01:00 offset is now, not an hour away.
        {isoUtc(t + 3600 - 30, "%Y-%m-%dT%H:%M:%S+01:00"), true},
    };
    for (const char* zone : {"UTC0", "CHAST-12:45CHADT,M9.5.0/2:45,M4.1.0/3:45", "NST3:30"}) {
        testing::TimeZoneGuard guard(zone);
        for (const Row& row : rows) {
            const LocalStream stream{kTokenId, kSecret, std::nullopt, row.expiresAt, ""};
            EXPECT_EQ(stream.isExpired(now), row.expired) << zone << " '" << row.expiresAt << "'";
        }
        EXPECT_TRUE((LocalStream{kTokenId, kSecret, {}, isoUtc(t - 60, "%Y-%m-%d %H:%M:%S"), ""}).isExpired());
        EXPECT_FALSE((LocalStream{kTokenId, kSecret, {}, isoUtc(t + 60, "%Y-%m-%d %H:%M:%S"), ""}).isExpired());
    }
}

TEST(StreamEnumerations, RawValuesAndLabels) {
    EXPECT_EQ(streamTTLFromRawValue(7200), std::nullopt);
    EXPECT_EQ(streamTTLFromRawValue(21600), StreamTTL::sixHours);
    std::vector<std::string_view> labels;
    std::vector<std::int64_t> seconds;
    for (StreamTTL ttl : allCases<StreamTTL>()) {
        labels.push_back(label(ttl));
        seconds.push_back(rawValue(ttl));
    }
    EXPECT_EQ(labels, (std::vector<std::string_view>{"1 hour", "6 hours", "24 hours"}));
    EXPECT_EQ(seconds, (std::vector<std::int64_t>{3600, 21600, 86400}));

    EXPECT_EQ(streamModeFromRawValue("Chat"), std::nullopt);
    EXPECT_EQ(streamModeFromRawValue("chat"), StreamMode::chat);
    EXPECT_EQ(allCases<StreamMode>(), (std::array{StreamMode::broadcast, StreamMode::chat}));
    EXPECT_EQ(toJson(StreamMode::broadcast), nlohmann::json("broadcast"));
    EXPECT_EQ(streamModeFromJson(nlohmann::json("chat")), StreamMode::chat);
    EXPECT_THROW(streamModeFromJson(nlohmann::json("Broadcast")), JsonError);
}

TEST(StreamMessage, EqualityCoversEveryField) {
    const StreamMessage message{7, 3, "hello", "alice"};
    EXPECT_EQ(message, (StreamMessage{7, 3, "hello", "alice"}));
    EXPECT_NE(message, (StreamMessage{7, 3, "hello", std::nullopt}));
    EXPECT_NE(message, (StreamMessage{7, 4, "hello", "alice"}));
}

}  // namespace stream_records_test
}  // namespace
}  // namespace tess
