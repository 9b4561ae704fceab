#include "core/streams/SSERawMessage.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/foundation/JsonError.h"
#include "core/foundation/JsonValues.h"

namespace tess {
namespace {
namespace s_s_e_raw_message_test {

TEST(SSERawMessage, BothFormsReadTheSameStrictly) {
    const struct {
        const char* json;
        std::optional<SSERawMessage> message;  // nullopt: JsonError
    } cases[] = {
        {R"({"enc":"ab","iv":"cd","seq":3,"sender":"Bo","x":1})", SSERawMessage{"ab", "cd", 3, std::nullopt, "Bo"}},
        {R"({"type":"closed","enc":null})", SSERawMessage{std::nullopt, std::nullopt, std::nullopt, "closed", std::nullopt}},
        {R"({})", SSERawMessage{}},
        {R"({"enc":5})", std::nullopt},
        {R"({"enc":"ab","iv":["cd"]})", std::nullopt},
        {R"({"seq":"3"})", std::nullopt},
        {R"({"seq":1.5})", std::nullopt},
        {R"({"sender":false})", std::nullopt},
        {R"(["enc"])", std::nullopt},
    };
    for (const auto& c : cases) {
        const nlohmann::json json = parseJson(c.json);
        if (!c.message) {
            EXPECT_THROW(SSERawMessage::fromJson(json), JsonError) << c.json;
            EXPECT_THROW(SSERawMessage::fromJson(nlohmann::json(json)), JsonError) << c.json;
            continue;
        }
        EXPECT_EQ(SSERawMessage::fromJson(json), *c.message) << c.json;
        EXPECT_EQ(SSERawMessage::fromJson(nlohmann::json(json)), *c.message) << c.json;
    }
}

}  // namespace s_s_e_raw_message_test
}  // namespace
}  // namespace tess
