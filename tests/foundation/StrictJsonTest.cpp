#include "core/foundation/StrictJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace strict_json_test {

enum class Role { owner, admin, member };

std::optional<Role> roleFromRaw(std::string_view raw) {
    if (raw == "owner") return Role::owner;
    if (raw == "admin") return Role::admin;
    if (raw == "member") return Role::member;
    return std::nullopt;
}

enum class Hours { one = 1, day = 24 };

std::optional<Hours> hoursFromRaw(std::int64_t raw) {
    if (raw == 1) return Hours::one;
    if (raw == 24) return Hours::day;
    return std::nullopt;
}

struct IntegerCase {
    const char* json;
    std::optional<std::int64_t> expected; // nullopt: decoding fails
};

TEST(StrictJsonTest, IntegerAcceptsOnlyIntegerLiteralsInInt64) {
    const std::vector<IntegerCase> cases = {
        {R"({"k":5})", 5},
        {R"({"k":-0})", 0},
        {R"({"k":9223372036854775807})", INT64_MAX},
        {R"({"k":-9223372036854775808})", INT64_MIN},
        {R"({"k":9223372036854775808})", std::nullopt},
        {R"({"k":-9223372036854775809})", std::nullopt},
        {R"({"k":18446744073709551616})", std::nullopt},
        {R"({"k":1.5})", std::nullopt},
        {R"({"k":1.0})", std::nullopt},
        {R"({"k":1e3})", std::nullopt},
        {R"({"k":true})", std::nullopt},
        {R"({"k":false})", std::nullopt},
        {R"({"k":"5"})", std::nullopt},
        {R"({"k":null})", std::nullopt},
        {R"({"other":5})", std::nullopt},
        {R"({"k":[5]})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto json = parseJson(c.json);
        JsonReader r(json);
        if (c.expected) {
            EXPECT_EQ(r.integer("k"), *c.expected);
        } else {
            EXPECT_THROW(r.integer("k"), JsonError);
        }
    }
}

TEST(StrictJsonTest, RequiredKeysRejectMissingNullAndOtherTypes) {
    const auto json = parseJson(R"({"s":"text","b":true,"n":2.5,"i":3,"z":null,"o":{},"a":[]})");
    JsonReader r(json);
    EXPECT_EQ(r.string("s"), "text");
    EXPECT_TRUE(r.boolean("b"));
    EXPECT_DOUBLE_EQ(r.number("n"), 2.5);
    EXPECT_DOUBLE_EQ(r.number("i"), 3.0);

    const std::vector<std::pair<const char*, std::function<void()>>> failing = {
        {"string from number", [&] { r.string("i"); }},
        {"string from null", [&] { r.string("z"); }},
        {"string missing", [&] { r.string("missing"); }},
        {"boolean from integer", [&] { r.boolean("i"); }},
        {"boolean from string", [&] { r.boolean("s"); }},
        {"number from boolean", [&] { r.number("b"); }},
        {"number from string", [&] { r.number("s"); }},
        {"object from array", [&] { r.object("a"); }},
        {"object from null", [&] { r.object("z"); }},
        {"array from object", [&] { r.array("o", readString); }},
    };
    for (const auto& [name, call] : failing) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(), JsonError);
    }
}

TEST(StrictJsonTest, OptionalKeysTreatAbsentAndNullAsNoneButRejectWrongTypes) {
    const auto json = parseJson(R"({"s":"x","i":7,"z":null,"wrong":"7","o":{"k":1},"a":["p","q"]})");
    JsonReader r(json);
    EXPECT_EQ(r.optString("s"), "x");
    EXPECT_EQ(r.optString("z"), std::nullopt);
    EXPECT_EQ(r.optString("absent"), std::nullopt);
    EXPECT_EQ(r.optInteger("i"), 7);
    EXPECT_EQ(r.optInteger("z"), std::nullopt);
    EXPECT_EQ(r.optBoolean("absent"), std::nullopt);
    EXPECT_EQ(r.optNumber("z"), std::nullopt);
    EXPECT_FALSE(r.optObject("absent").has_value());
    EXPECT_EQ(r.optObject("o")->integer("k"), 1);
    EXPECT_EQ(r.optArray("a", readString), (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(r.optArray("z", readString), std::nullopt);

    EXPECT_THROW(r.optInteger("wrong"), JsonError);
    EXPECT_THROW(r.optBoolean("i"), JsonError);
    EXPECT_THROW(r.optObject("s"), JsonError);
}

TEST(StrictJsonTest, EnumerationsTakeOnlyExactRawValues) {
    const auto json = parseJson(R"({"role":"admin","upper":"Admin","spaced":" admin","hours":24,"badHours":25,"textHours":"24"})");
    JsonReader r(json);
    EXPECT_EQ(r.enumeration<Role>("role", roleFromRaw), Role::admin);
    EXPECT_EQ(r.enumeration("hours", hoursFromRaw), Hours::day);
    EXPECT_EQ(r.optEnumeration("absent", roleFromRaw), std::nullopt);
    EXPECT_EQ(r.optEnumeration("role", roleFromRaw), Role::admin);

    EXPECT_THROW(r.enumeration("upper", roleFromRaw), JsonError);
    EXPECT_THROW(r.enumeration("spaced", roleFromRaw), JsonError);
    EXPECT_THROW(r.enumeration("hours", roleFromRaw), JsonError);
    EXPECT_THROW(r.enumeration("badHours", hoursFromRaw), JsonError);
    EXPECT_THROW(r.enumeration("textHours", hoursFromRaw), JsonError);
    EXPECT_THROW(r.optEnumeration("upper", roleFromRaw), JsonError);
}

struct Member {
    std::string name;
    Role role;
    bool operator==(const Member&) const = default;

    static Member fromJson(const nlohmann::json& json) {
        JsonReader r(json);
        return Member{r.string("name"), r.enumeration("role", roleFromRaw)};
    }
};

TEST(StrictJsonTest, NestedRecordsIgnoreUnknownKeysAndReportTheFailingPath) {
    const auto good = parseJson(R"({
        "team": {"id": 1, "extra": [1, 2], "members": [
            {"name": "a", "role": "owner", "since": "2020"},
            {"name": "b", "role": "member"}]},
        "unlisted": {"deep": null}})");
    const auto members = JsonReader(good).object("team").array("members", Member::fromJson);
    EXPECT_EQ(members, (std::vector<Member>{{"a", Role::owner}, {"b", Role::member}}));
    EXPECT_EQ(JsonReader(good).record("team", [](const nlohmann::json& j) { return JsonReader(j).integer("id"); }), 1);

    struct PathCase {
        const char* json;
        const char* path;
    };
    const std::vector<PathCase> cases = {
        {R"({"team":{"members":[{"name":"a","role":"owner"},{"name":"b","role":"boss"}]}})", "team.members[1].role"},
        {R"({"team":{"members":[{"role":"owner"}]}})", "team.members[0].name"},
        {R"({"team":{"members":[5]}})", "team.members[0]"},
        {R"({"team":{"members":{}}})", "team.members"},
        {R"({"team":null})", "team"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto json = parseJson(c.json);
        try {
            JsonReader(json).object("team").array("members", Member::fromJson);
            ADD_FAILURE() << "decoding succeeded";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
        }
    }
}

TEST(StrictJsonTest, ScalarArraysAreCheckedElementByElement) {
    const auto json = parseJson(R"({"ok":[1,2,3],"bad":[1,true,3]})");
    JsonReader r(json);
    EXPECT_EQ(r.array("ok", readInteger), (std::vector<std::int64_t>{1, 2, 3}));
    try {
        r.array("bad", readInteger);
        ADD_FAILURE() << "decoding succeeded";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.path(), "bad[1]");
    }
}

TEST(StrictJsonTest, MalformedTextAndNonObjectsFail) {
    for (const char* text : {"", "{", "[1,]", "{\"a\":1} x", "{'a':1}", "{\"a\":\"\xff\"}", "{\"a\":1e400}"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseJson(text), JsonError);
    }
    for (const char* text : {"[]", "\"text\"", "null", "3"}) {
        SCOPED_TRACE(text);
        const auto json = parseJson(text);
        EXPECT_THROW(JsonReader{json}, JsonError);
    }
}

TEST(StrictJsonTest, ParseErrorsDoNotEchoTheText) {
    try {
        parseJson(R"({"secret":"0123456789abcdef0123456789abcdef)");
        ADD_FAILURE() << "parsing succeeded";
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()).find("0123456789abcdef"), std::string::npos) << e.what();
    }
}

TEST(StrictJsonTest, WriterLeavesAbsentOptionalsOut) {
    JsonWriter inner;
    inner.set("n", std::int64_t{2});
    JsonWriter w;
    w.set("title", std::string_view("t"))
        .set("count", std::int64_t{-3})
        .set("flag", false)
        .set("ratio", 0.5)
        .set("literal", "x")
        .set("inner", inner)
        .setOptional("none", std::optional<std::string>{})
        .setOptional("some", std::optional<std::int64_t>{9});
    EXPECT_EQ(w.json().dump(),
              R"({"count":-3,"flag":false,"inner":{"n":2},"literal":"x","ratio":0.5,"some":9,"title":"t"})");
    EXPECT_EQ(JsonWriter().json().dump(), "{}");
}

}  // namespace strict_json_test
} // namespace
} // namespace tess
