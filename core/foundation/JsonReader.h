#pragma once

#include "core/foundation/JsonError.h"
#include "core/foundation/JsonValues.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tess {

// Reads the keys of one JSON object by the strict rules. A required key that is absent, null or
// of another JSON type throws JsonError naming its path; an optional key that is absent or null
// gives nullopt (but present with the wrong type still throws). Keys never asked for are ignored.
// The reader refers to the JSON value it was made from: it must not outlive it.
class JsonReader {
public:
    // Throws JsonError when `object` is not a JSON object. `path` prefixes error messages.
    explicit JsonReader(const nlohmann::json& object, std::string path = {});
    // A temporary would leave the reader dangling.
    explicit JsonReader(nlohmann::json&&, std::string = {}) = delete;

    const nlohmann::json& json() const noexcept { return *object_; }
    const std::string& path() const noexcept { return path_; }

    std::string string(std::string_view key) const;
    std::optional<std::string> optString(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> optInteger(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::optional<bool> optBoolean(std::string_view key) const;
    double number(std::string_view key) const;
    std::optional<double> optNumber(std::string_view key) const;
    JsonReader object(std::string_view key) const;
    std::optional<JsonReader> optObject(std::string_view key) const;

    // Maps the value under `key` with fn(const nlohmann::json&), e.g. a nested record's fromJson.
    // A JsonError thrown by fn gets this key's path prepended.
    template <class F>
    auto record(std::string_view key, F&& fn) const {
        return mapped(key, require(key), fn);
    }
    template <class F>
    auto optRecord(std::string_view key, F&& fn) const
        -> std::optional<std::decay_t<std::invoke_result_t<F&, const nlohmann::json&>>> {
        const nlohmann::json* v = find(key);
        if (v == nullptr) return std::nullopt;
        return mapped(key, *v, fn);
    }

    // Maps every element of the array under `key` with fn(const nlohmann::json&).
    template <class F>
    auto array(std::string_view key, F&& fn) const {
        return mapArray(key, require(key), fn);
    }
    template <class F>
    auto optArray(std::string_view key, F&& fn) const
        -> std::optional<decltype(std::declval<const JsonReader&>().array(key, fn))> {
        const nlohmann::json* v = find(key);
        if (v == nullptr) return std::nullopt;
        return mapArray(key, *v, fn);
    }

    // An enumeration from its exact raw value. `parse` is std::optional<E>(std::string_view) for
    // text raw values or std::optional<E>(std::int64_t) for integer ones; nullopt -> JsonError.
    template <class E = void, class F>
    auto enumeration(std::string_view key, F&& parse) const {
        return parseEnum<E>(key, require(key), parse);
    }
    template <class E = void, class F>
    auto optEnumeration(std::string_view key, F&& parse) const
        -> std::optional<decltype(std::declval<const JsonReader&>().template enumeration<E>(key, parse))> {
        const nlohmann::json* v = find(key);
        if (v == nullptr) return std::nullopt;
        return parseEnum<E>(key, *v, parse);
    }

private:
    // The value under `key`, or nullptr when absent or null.
    const nlohmann::json* find(std::string_view key) const;
    // The value under `key`; throws when absent or null.
    const nlohmann::json& require(std::string_view key) const;
    std::string keyPath(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, const JsonError& inner) const;
    [[noreturn]] void fail(std::string_view key, std::string problem) const;

    template <class F>
    auto mapped(std::string_view key, const nlohmann::json& v, F& fn) const
        -> std::decay_t<std::invoke_result_t<F&, const nlohmann::json&>> {
        try {
            return std::invoke(fn, v);
        } catch (const JsonError& e) {
            fail(key, e);
        }
    }

    template <class F>
    auto mapArray(std::string_view key, const nlohmann::json& v, F& fn) const
        -> std::vector<std::decay_t<std::invoke_result_t<F&, const nlohmann::json&>>> {
        if (!v.is_array()) fail(key, "expected an array");
        std::vector<std::decay_t<std::invoke_result_t<F&, const nlohmann::json&>>> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                out.push_back(std::invoke(fn, v[i]));
            } catch (const JsonError& e) {
                fail(key, e.under("[" + std::to_string(i) + "]"));
            }
        }
        return out;
    }

    template <class E, class F>
    auto parseEnum(std::string_view key, const nlohmann::json& v, F& parse) const {
        if constexpr (std::is_invocable_v<F&, const std::string&>) {
            using R = std::invoke_result_t<F&, const std::string&>;
            using T = std::conditional_t<std::is_void_v<E>, typename R::value_type, E>;
            if (!v.is_string()) fail(key, "expected a string");
            std::optional<T> parsed = std::invoke(parse, v.template get_ref<const std::string&>());
            if (!parsed) fail(key, "unknown enumeration value");
            return *std::move(parsed);
        } else {
            static_assert(std::is_invocable_v<F&, std::int64_t>,
                          "parse takes a std::string_view or a std::int64_t raw value");
            using R = std::invoke_result_t<F&, std::int64_t>;
            using T = std::conditional_t<std::is_void_v<E>, typename R::value_type, E>;
            std::int64_t raw = 0;
            try {
                raw = readInteger(v);
            } catch (const JsonError& e) {
                fail(key, e);
            }
            std::optional<T> parsed = std::invoke(parse, raw);
            if (!parsed) fail(key, "unknown enumeration value");
            return *std::move(parsed);
        }
    }

    const nlohmann::json* object_;
    std::string path_;
};

} // namespace tess
