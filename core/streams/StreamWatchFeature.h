#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/foundation/Result.h"
#include "core/models/StreamMessage.h"
#include "core/models/StreamMode.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/Tracked.h"
#include "core/streams/MessageIdIndex.h"

namespace tess {

// One open stream: runs its event feed reader, keeps the decrypted messages ordered by sequence
// number without duplicates, encrypts and sends the user's messages and closes the stream.
struct StreamWatchFeature {
    enum class CancelID { sse };

    struct State {
        std::string fullToken;
        std::optional<std::string> title;
        // Ordered by seq, at most one per id. Written only through insertMessage.
        Tracked<std::vector<StreamMessage>> messages;
        // Joined, and the feed's last connection did not fail.
        bool isConnected = false;
        bool isClosed = false;
        // The join failed in a way no retry can mend: nothing is joining until the stream is
        // opened again. The stream is not known to be closed.
        bool isJoinAbandoned = false;
        std::optional<std::string> errorMessage;
        std::string composeText;
        bool isSending = false;
        StreamMode mode = StreamMode::broadcast;
        std::optional<std::string> accessToken;
        std::optional<std::string> displayName;
        bool canWrite = true;
        MessageIdIndex messageIds;

        State(std::string fullToken, std::optional<std::string> title)
            : fullToken(std::move(fullToken)), title(std::move(title)) {}

        // Drops a message whose id is held already (the first one stays); otherwise inserts it
        // after every message with a lower or equal seq. Returns whether it was inserted.
        bool insertMessage(StreamMessage message);

        bool operator==(const State&) const = default;
    };

    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct OnDisappear {
        bool operator==(const OnDisappear&) const = default;
    };
    struct SseJoined {
        std::string accessToken;
        StreamMode mode = StreamMode::broadcast;
        std::optional<std::string> displayName;
        bool operator==(const SseJoined&) const = default;
    };
    struct SseMessageReceived {
        StreamMessage message;
        bool operator==(const SseMessageReceived&) const = default;
    };
    struct SseEnded {
        bool isExpired = false;
        bool operator==(const SseEnded&) const = default;
    };
    // The join could not be made (not a refusal of the stream). `retrying`: the reader tries
    // again; otherwise it has ended.
    struct SseJoinFailed {
        std::string message;
        bool retrying = true;
        bool operator==(const SseJoinFailed&) const = default;
    };
    // After the join: a connection of the feed failed, and the reader is trying again...
    struct SseFeedFailed {
        bool operator==(const SseFeedFailed&) const = default;
    };
    // ...and a later connection was accepted.
    struct SseFeedRestored {
        bool operator==(const SseFeedRestored&) const = default;
    };
    struct SendTapped {
        bool operator==(const SendTapped&) const = default;
    };
    // Replies name the stream they were made for: one that arrives after the screen switched to
    // another stream changes nothing.
    struct SendResponse {
        std::string fullToken;
        Result<std::monostate, TessAPIError> result;
        bool operator==(const SendResponse&) const = default;
    };
    struct CloseTapped {
        bool operator==(const CloseTapped&) const = default;
    };
    struct CloseResponse {
        std::string fullToken;
        Result<std::monostate, TessAPIError> result;
        bool operator==(const CloseResponse&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, OnAppear, OnDisappear, SseJoined, SseMessageReceived, SseEnded, SseJoinFailed,
                                SseFeedFailed, SseFeedRestored, SendTapped, SendResponse, CloseTapped, CloseResponse>;

    static constexpr std::string_view kInvalidTokenMessage =
        "This stream link is not valid: a stream token has 64 hexadecimal characters.";

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::State& state);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseJoined& action);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseMessageReceived& action);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseEnded& action);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SseJoinFailed& action);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::SendResponse& action);
std::ostream& operator<<(std::ostream& os, const StreamWatchFeature::CloseResponse& action);

}  // namespace tess
