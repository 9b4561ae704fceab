#include "core/models/ExpiryOption.h"
#include "core/models/LocalNote.h"
#include "core/models/Note.h"
#include "core/models/NoteMetaResponse.h"
#include "core/models/NoteRevealResponse.h"
#include "core/models/NoteType.h"
#include "core/models/PendingNote.h"
#include "core/models/SelfInboxItem.h"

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
namespace note_records_test {

using testing::DecodeRow;
using testing::runDecodeTable;

const std::string kTokenId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "fedcba9876543210fedcba9876543210";

std::string sqlUtc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

TEST(Note, Decoding) {
    runDecodeTable<Note>({
        {"all keys", R"({"token_id":"a","title":"t","max_views":3,"view_count":1,"expires_at":"x","created_at":"y"})", {}},
        {"optionals absent", R"({"token_id":"a","max_views":3,"view_count":1,"expires_at":"x"})", {}},
        {"optionals null", R"({"token_id":"a","title":null,"max_views":3,"view_count":1,"expires_at":"x","created_at":null})", {}},
        {"unknown keys ignored", R"({"token_id":"a","max_views":3,"view_count":1,"expires_at":"x","extra":[1]})", {}},
        {"view_count missing", R"({"token_id":"a","max_views":3,"expires_at":"x"})", "view_count"},
        {"token_id null", R"({"token_id":null,"max_views":3,"view_count":1,"expires_at":"x"})", "token_id"},
        {"camel-case keys are not the note keys", R"({"tokenId":"a","maxViews":3,"viewCount":1,"expiresAt":"x"})", "token_id"},
        {"max_views as text", R"({"token_id":"a","max_views":"3","view_count":1,"expires_at":"x"})", "max_views"},
        {"max_views with fraction", R"({"token_id":"a","max_views":3.5,"view_count":1,"expires_at":"x"})", "max_views"},
        {"title as number", R"({"token_id":"a","title":5,"max_views":3,"view_count":1,"expires_at":"x"})", "title"},
        {"first failure in key order", R"({"max_views":"3"})", "token_id"},
    });
    const auto note = Note::fromJson(parseJson(R"({"token_id":"a","max_views":3,"view_count":1,"expires_at":"x"})"));
    EXPECT_EQ(note, (Note{"a", std::nullopt, 3, 1, "x", std::nullopt}));
}

TEST(Note, IsActiveWhileViewsRemain) {
    EXPECT_FALSE((Note{"a", {}, 2, 2, "x", {}}).isActive());
    EXPECT_TRUE((Note{"a", {}, 2, 1, "x", {}}).isActive());
    EXPECT_FALSE((Note{"a", {}, 2, 3, "x", {}}).isActive());
}

TEST(NoteMetaResponse, Decoding) {
    runDecodeTable<NoteMetaResponse>({
        {"maxViews missing", R"({"viewCount":0})", "maxViews"},
        {"viewCount missing", R"({"maxViews":1})", "viewCount"},
        {"hasPassword as text", R"({"maxViews":1,"viewCount":0,"hasPassword":"true"})", "hasPassword"},
        {"hasPassword as number", R"({"maxViews":1,"viewCount":0,"hasPassword":1})", "hasPassword"},
    });
    struct Row {
        const char* json;
        bool hasPassword;
    };
    for (const Row& row : {Row{R"({"maxViews":1,"viewCount":0})", false},
                           Row{R"({"maxViews":1,"viewCount":0,"hasPassword":null})", false},
                           Row{R"({"maxViews":1,"viewCount":0,"hasPassword":true})", true}}) {
        EXPECT_EQ(NoteMetaResponse::fromJson(parseJson(row.json)).hasPassword, row.hasPassword) << row.json;
    }
    EXPECT_EQ(NoteMetaResponse::fromJson(parseJson(R"({"title":"T","maxViews":5,"viewCount":2})")),
              (NoteMetaResponse{"T", 5, 2, false}));
}

TEST(NoteRevealResponse, Decoding) {
    runDecodeTable<NoteRevealResponse>({
        {"content missing", R"({"viewCount":1,"maxViews":1,"destroyed":true})", "content"},
        {"destroyed missing", R"({"content":"c","viewCount":1,"maxViews":1})", "destroyed"},
        {"destroyed as number", R"({"content":"c","viewCount":1,"maxViews":1,"destroyed":0})", "destroyed"},
        {"iv as number", R"({"content":"c","iv":12,"viewCount":1,"maxViews":1,"destroyed":false})", "iv"},
    });
    const auto reply = NoteRevealResponse::fromJson(
        parseJson(R"({"content":"","encryptedContent":"abcd","viewCount":1,"maxViews":2,"destroyed":false})"));
    EXPECT_EQ(reply, (NoteRevealResponse{std::nullopt, "", "abcd", std::nullopt, 1, 2, false}));
}

TEST(SelfInboxItem, Decoding) {
    runDecodeTable<SelfInboxItem>({
        {"snake-case created_at", R"({"token":"t","created_at":"2025-01-01 00:00:00"})", {}},
        {"camel-case createdAt is not read", R"({"token":"t","createdAt":"2025-01-01 00:00:00"})", "created_at"},
        {"token missing", R"({"created_at":"x"})", "token"},
    });
    const auto item = SelfInboxItem::fromJson(parseJson(R"({"token":"t","title":null,"created_at":"c"})"));
    EXPECT_EQ(item, (SelfInboxItem{"t", std::nullopt, "c"}));
    EXPECT_EQ(item.id(), "t");
}

TEST(LocalNote, DecodingAndEncoding) {
    runDecodeTable<LocalNote>({
        {"createdAt missing", R"({"tokenId":"a","secret":"s","maxViews":1,"expiresAt":"x"})", "createdAt"},
        {"createdAt as text", R"({"tokenId":"a","secret":"s","maxViews":1,"expiresAt":"x","createdAt":"2025"})", "createdAt"},
        {"secret null", R"({"tokenId":"a","secret":null,"maxViews":1,"expiresAt":"x","createdAt":1})", "secret"},
        {"integral createdAt", R"({"tokenId":"a","secret":"s","maxViews":1,"expiresAt":"x","createdAt":1})", {}},
    });

    // createdAt travels as seconds since 2001-01-01 UTC.
    const LocalNote untitled{kTokenId, kSecret, std::nullopt, 3, "2025-06-01 08:30:00", 1748766600.25};
    const auto json = untitled.toJson();
    EXPECT_FALSE(json.contains("title"));
    EXPECT_DOUBLE_EQ(json.at("createdAt").get<double>(), 1748766600.25 - 978307200.0);
    EXPECT_EQ(LocalNote::fromJson(parseJson(json.dump())), untitled);

    const LocalNote titled{kTokenId, kSecret, "Groceries", 1, "2025-06-01 08:30:00", 1748766600.123456};
    EXPECT_EQ(titled.toJson().at("title"), "Groceries");
    EXPECT_EQ(LocalNote::fromJson(parseJson(titled.toJson().dump())), titled);

    const auto decoded = LocalNote::fromJson(
        parseJson(R"({"tokenId":"a","secret":"s","maxViews":1,"expiresAt":"x","createdAt":0})"));
    EXPECT_EQ(decoded.createdAt, 978307200.0);
}

TEST(NoteLinks, PendingAndLocalNotesShareOneLink) {
    const PendingNote pending{kTokenId, kSecret};
    const LocalNote local{kTokenId, kSecret, std::nullopt, 1, "", 0};
    const std::string expected = std::string(build::kWebOrigin) + "/note/" + kTokenId + kSecret;
    EXPECT_EQ(pending.shareURL(), expected);
    EXPECT_EQ(local.shareURL(), expected);
    EXPECT_EQ(pending.fullToken(), expected.substr(expected.size() - 64));
    EXPECT_EQ(local.fullToken(), pending.fullToken());
    EXPECT_EQ(expected.find_first_of("?#"), std::string::npos);
}

TEST(LocalNote, IsExpiredReadsUtcInAnyTimeZone) {
    const double now = std::floor(currentUnixTime());
    const auto t = static_cast<std::time_t>(now);
    struct Row {
        std::string expiresAt;
        bool expired;
    };
    const Row rows[] = {
        {sqlUtc(t - 86400), true},
        {sqlUtc(t + 86400), false},
        {sqlUtc(t - 60), true},
        {sqlUtc(t + 60), false},
        {sqlUtc(t), false},  // equal to now is not expired
        {"", false},
        {"2020-01-01T00:00:00Z", false},  // another layout does not parse
        {"01/01/2020 00:00:00", false},
        {"2020-13-01 00:00:00", false},
        {"2020-01-01 00:00:00", true},
    };
    for (const char* zone : {"UTC0", "CHAST-12:45CHADT,M9.5.0/2:45,M4.1.0/3:45", "NST3:30", "XYZ+11"}) {
        testing::TimeZoneGuard guard(zone);
        for (const Row& row : rows) {
            const LocalNote note{kTokenId, kSecret, std::nullopt, 1, row.expiresAt, now};
            EXPECT_EQ(note.isExpired(now), row.expired) << zone << " '" << row.expiresAt << "'";
        }
        // The clock-reading form agrees for times well away from now.
        EXPECT_TRUE((LocalNote{kTokenId, kSecret, {}, 1, sqlUtc(t - 60), now}).isExpired()) << zone;
        EXPECT_FALSE((LocalNote{kTokenId, kSecret, {}, 1, sqlUtc(t + 60), now}).isExpired()) << zone;
    }
}

TEST(ExpiryOption, RawValuesAndLabels) {
    struct Row {
        ExpiryOption option;
        std::int64_t hours;
        const char* label;
    };
    const Row rows[] = {
        {ExpiryOption::oneHour, 1, "1 hour"},     {ExpiryOption::sixHours, 6, "6 hours"},
        {ExpiryOption::oneDay, 24, "24 hours"},   {ExpiryOption::threeDays, 72, "3 days"},
        {ExpiryOption::oneWeek, 168, "1 week"},   {ExpiryOption::oneMonth, 720, "30 days"},
    };
    ASSERT_EQ(allCases<ExpiryOption>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCases<ExpiryOption>()[i], rows[i].option);
        EXPECT_EQ(rawValue(rows[i].option), rows[i].hours);
        EXPECT_EQ(label(rows[i].option), rows[i].label);
        EXPECT_EQ(expiryOptionFromRawValue(rows[i].hours), rows[i].option);
    }
    EXPECT_EQ(expiryOptionFromRawValue(48), std::nullopt);
    EXPECT_EQ(expiryOptionFromRawValue(0), std::nullopt);
}

TEST(NoteType, RawValuesLabelsAndJson) {
    EXPECT_EQ(allCases<NoteType>(), (std::array{NoteType::secure, NoteType::pipe}));
    EXPECT_EQ(label(NoteType::secure), "Secure");
    EXPECT_EQ(subtitle(NoteType::secure), "Confirm to reveal");
    EXPECT_EQ(label(NoteType::pipe), "Pipe");
    EXPECT_EQ(subtitle(NoteType::pipe), "Auto-reveal for scripts");
    EXPECT_EQ(noteTypeFromRawValue("pipe"), NoteType::pipe);
    EXPECT_EQ(noteTypeFromRawValue("Pipe"), std::nullopt);
    EXPECT_EQ(toJson(NoteType::secure), nlohmann::json("secure"));
    EXPECT_EQ(noteTypeFromJson(nlohmann::json("pipe")), NoteType::pipe);
    EXPECT_THROW(noteTypeFromJson(nlohmann::json("Secure")), JsonError);
    EXPECT_THROW(noteTypeFromJson(nlohmann::json(1)), JsonError);
}

}  // namespace note_records_test
}  // namespace
}  // namespace tess
