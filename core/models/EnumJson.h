#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/foundation/JsonError.h"
#include "core/models/AllCases.h"

namespace tess {

// The case whose text raw value equals `raw` exactly (case-sensitive, nothing trimmed).
template <class E>
std::optional<E> enumFromRawValue(std::string_view raw) noexcept {
    for (E value : allCases<E>()) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

// An enumeration with text raw values from its JSON form, a single JSON string.
template <class E, class Parse>
E enumFromJson(const nlohmann::json& json, Parse parse) {
    if (!json.is_string()) throw JsonError({}, "expected a string");
    const auto value = parse(json.get_ref<const std::string&>());
    if (!value) throw JsonError({}, "unknown enumeration value");
    return *value;
}

}  // namespace tess
