#pragma once

#include "core/foundation/StrictJson.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// One row of a decoding table: a JSON text and the key path that must fail, or nullopt when the
// text must decode.
struct DecodeRow {
    std::string name;
    std::string json;
    std::optional<std::string> failingPath;
};

template <class T, class Decode>
void runDecodeTable(const std::vector<DecodeRow>& rows, Decode decode) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto json = parseJson(row.json);
        if (!row.failingPath) {
            EXPECT_NO_THROW(decode(json));
            continue;
        }
        try {
            decode(json);
            ADD_FAILURE() << "decoded although it must fail at " << *row.failingPath;
        } catch (const JsonError& e) {
            EXPECT_EQ(e.path(), *row.failingPath) << e.what();
        }
    }
}

template <class T>
void runDecodeTable(const std::vector<DecodeRow>& rows) {
    runDecodeTable<T>(rows, [](const nlohmann::json& j) { return T::fromJson(j); });
}

}  // namespace tess::testing
