#include "core/streams/StreamEventDispatch.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "core/foundation/JsonValues.h"
#include "core/foundation/UnimplementedDependency.h"
#include "core/streams/SSERawMessage.h"

namespace tess {
namespace {

std::optional<SSERawMessage> decode(std::string_view data) {
    try {
        return SSERawMessage::fromJson(parseJson(data));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

StreamEventOutcome dispatchStreamEvent(const SseEvent& event, std::string_view messageKey,
                                       const CryptoEngine& crypto) {
    std::optional<SSERawMessage> raw = decode(event.data);
    if (!raw) return StreamEventDropped{};
    if (raw->type) {
        if (*raw->type == "closed") return StreamEventEnded{false};
        if (*raw->type == "expired") return StreamEventEnded{true};
        return StreamEventDropped{};
    }
    if (!raw->enc || !raw->iv || !raw->seq) return StreamEventDropped{};
    std::string content;
    try {
        // The decoded texts go to decryption as they are, without a copy.
        content = crypto.decryptPayload(EncryptedPayload{std::move(*raw->enc), std::move(*raw->iv)}, messageKey);
    } catch (const UnimplementedDependency&) {
        throw;
    } catch (const std::exception&) {
        return StreamEventDropped{};
    }
    return StreamMessage{event.id.value_or(*raw->seq), *raw->seq, std::move(content), std::move(raw->sender)};
}

}  // namespace tess
