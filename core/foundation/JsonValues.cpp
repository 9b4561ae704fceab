#include "core/foundation/JsonValues.h"

#include "core/foundation/JsonError.h"

#include <limits>

namespace tess {

nlohmann::json parseJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError({}, "malformed JSON near byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception&) {
        throw JsonError({}, "malformed JSON");
    }
}

std::string readString(const nlohmann::json& value) {
    if (!value.is_string()) throw JsonError({}, "expected a string");
    return value.get<std::string>();
}

std::int64_t readInteger(const nlohmann::json& value) {
    // is_number_integer() is false for booleans and for literals with a fraction or exponent.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw JsonError({}, "integer out of 64-bit range");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) throw JsonError({}, "expected an integer, got a fraction or a number out of range");
    throw JsonError({}, "expected an integer");
}

bool readBoolean(const nlohmann::json& value) {
    if (!value.is_boolean()) throw JsonError({}, "expected a boolean");
    return value.get<bool>();
}

double readNumber(const nlohmann::json& value) {
    if (!value.is_number()) throw JsonError({}, "expected a number");
    return value.get<double>();
}

} // namespace tess
