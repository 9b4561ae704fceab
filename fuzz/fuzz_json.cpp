// Strict JSON text and value reading: malformed input throws JsonError and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/foundation/StrictJson.h"

namespace {

// Every strict conversion on every value of the tree; a mismatch must be a JsonError.
void readAll(const nlohmann::json& value, int depth) {
    try { (void)tess::readString(value); } catch (const tess::JsonError&) {}
    try { (void)tess::readInteger(value); } catch (const tess::JsonError&) {}
    try { (void)tess::readBoolean(value); } catch (const tess::JsonError&) {}
    try { (void)tess::readNumber(value); } catch (const tess::JsonError&) {}
    if (depth > 8) return;
    if (value.is_object()) {
        const tess::JsonReader reader(value);
        for (const auto& [key, child] : value.items()) {
            try { (void)reader.string(key); } catch (const tess::JsonError&) {}
            try { (void)reader.optInteger(key); } catch (const tess::JsonError&) {}
            try { (void)reader.optNumber(key); } catch (const tess::JsonError&) {}
            try { (void)reader.optObject(key); } catch (const tess::JsonError&) {}
            try {
                (void)reader.optArray(key, tess::readString);
            } catch (const tess::JsonError&) {}
            readAll(child, depth + 1);
        }
    } else if (value.is_array()) {
        for (const auto& child : value) readAll(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json json;
    try {
        json = tess::parseJson(text);
    } catch (const tess::JsonError&) {
        return 0;
    }
    readAll(json, 0);
    // What was accepted writes out as text that reads back to the same value.
    if (tess::parseJson(json.dump()) != json) std::abort();
    return 0;
}
