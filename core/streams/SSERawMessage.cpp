#include "core/streams/SSERawMessage.h"

#include <ostream>

#include "core/foundation/StrictJson.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

// The text under `key` by the rules of JsonReader::optString, moved out of `json`.
std::optional<std::string> takeString(const JsonReader& r, nlohmann::json& json, const std::string& key) {
    const bool present = r.optRecord(key, [](const nlohmann::json& v) {
                              if (!v.is_string()) (void)readString(v);  // throws the reader's error
                              return true;
                          }).has_value();
    if (!present) return std::nullopt;
    return std::move(json.find(key)->get_ref<std::string&>());
}

}  // namespace

SSERawMessage SSERawMessage::fromJson(const nlohmann::json& json) { return fromJson(nlohmann::json(json)); }

SSERawMessage SSERawMessage::fromJson(nlohmann::json&& json) {
    const JsonReader r(json);
    // Field by field in this order, as a record's reader checks them.
    SSERawMessage message;
    message.enc = takeString(r, json, "enc");
    message.iv = takeString(r, json, "iv");
    message.seq = r.optInteger("seq");
    message.type = takeString(r, json, "type");
    message.sender = takeString(r, json, "sender");
    return message;
}

std::ostream& operator<<(std::ostream& os, const SSERawMessage& value) {
    return FieldPrinter(os, "SSERawMessage")
        .field("enc", value.enc)
        .field("iv", value.iv)
        .field("seq", value.seq)
        .field("type", value.type)
        .field("sender", value.sender)
        .end();
}

}  // namespace tess
