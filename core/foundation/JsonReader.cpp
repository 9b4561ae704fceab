#include "core/foundation/JsonReader.h"

namespace tess {

JsonReader::JsonReader(const nlohmann::json& object, std::string path)
    : object_(&object), path_(std::move(path)) {
    if (!object.is_object()) throw JsonError(path_, "expected an object");
}

const nlohmann::json* JsonReader::find(std::string_view key) const {
    const auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json& JsonReader::require(std::string_view key) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) fail(key, "missing or null");
    return *v;
}

std::string JsonReader::keyPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    return path_ + "." + std::string(key);
}

void JsonReader::fail(std::string_view key, const JsonError& inner) const {
    throw inner.under(keyPath(key));
}

void JsonReader::fail(std::string_view key, std::string problem) const {
    throw JsonError(keyPath(key), std::move(problem));
}

std::string JsonReader::string(std::string_view key) const {
    return record(key, readString);
}

std::optional<std::string> JsonReader::optString(std::string_view key) const {
    return optRecord(key, readString);
}

std::int64_t JsonReader::integer(std::string_view key) const {
    return record(key, readInteger);
}

std::optional<std::int64_t> JsonReader::optInteger(std::string_view key) const {
    return optRecord(key, readInteger);
}

bool JsonReader::boolean(std::string_view key) const {
    return record(key, readBoolean);
}

std::optional<bool> JsonReader::optBoolean(std::string_view key) const {
    return optRecord(key, readBoolean);
}

double JsonReader::number(std::string_view key) const {
    return record(key, readNumber);
}

std::optional<double> JsonReader::optNumber(std::string_view key) const {
    return optRecord(key, readNumber);
}

JsonReader JsonReader::object(std::string_view key) const {
    return JsonReader(require(key), keyPath(key));
}

std::optional<JsonReader> JsonReader::optObject(std::string_view key) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) return std::nullopt;
    return JsonReader(*v, keyPath(key));
}

} // namespace tess
