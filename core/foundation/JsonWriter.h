#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace tess {

// Builds one JSON object. An absent optional is left out (null is never written).
class JsonWriter {
public:
    JsonWriter() : object_(nlohmann::json::object()) {}

    template <class T>
    JsonWriter& set(std::string_view key, T&& value) {
        if constexpr (std::is_same_v<std::decay_t<T>, JsonWriter>) {
            object_[std::string(key)] = std::forward<T>(value).json();
        } else if constexpr (std::is_convertible_v<T, std::string_view> &&
                             !std::is_same_v<std::decay_t<T>, nlohmann::json>) {
            object_[std::string(key)] = std::string(std::string_view(value));
        } else {
            object_[std::string(key)] = std::forward<T>(value);
        }
        return *this;
    }

    template <class T>
    JsonWriter& setOptional(std::string_view key, const std::optional<T>& value) {
        if (value) set(key, *value);
        return *this;
    }

    const nlohmann::json& json() const& noexcept { return object_; }
    nlohmann::json json() && noexcept { return std::move(object_); }

private:
    nlohmann::json object_;
};

} // namespace tess
