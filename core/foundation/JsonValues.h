#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tess {

// Parses a complete JSON text. Throws JsonError on malformed text; the message gives the byte
// position, never the text itself, which may hold secrets.
nlohmann::json parseJson(std::string_view text);

// Strict conversions of one JSON value; they throw JsonError (empty path) on a type mismatch.
// They also serve as element mappers for JsonReader::array.
std::string readString(const nlohmann::json& value);
std::int64_t readInteger(const nlohmann::json& value); // an integer literal within int64 only
bool readBoolean(const nlohmann::json& value);
double readNumber(const nlohmann::json& value);        // any JSON number, never a boolean

} // namespace tess
