#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"

namespace tess {

// The messages one side of a bus connection sends after its authentication, cut from its bytes
// as they arrive: each whole message with its header's fields read, and its bytes as they came,
// to be passed on unchanged. The other side may send anything: a message is held only up to its
// whole size, which may not pass the limit the stream was made with.
class BusMessageStream {
public:
    struct Message {
        BusMessage header;   // its fields; the body is left empty
        std::string bytes;   // the whole message as it came
        std::size_t bodyAt = 0;   // where its body starts in `bytes`
        bool bigEndian = false;
    };

    enum class State {
        reading,
        broken,   // bytes no bus or client sends, or a message past the limit
    };

    explicit BusMessageStream(std::uint64_t maxMessage = BusHeader::kMaxMessage) : maxMessage_(maxMessage) {}

    // Takes the next bytes; once broken, the state stays and later bytes are passed over.
    State take(std::string_view bytes);
    State state() const { return state_; }

    // The next whole message, in the order they came.
    std::optional<Message> next();

    // Bytes held of a message not yet whole.
    std::size_t held() const { return partial_.size(); }
    // The memory kept for it, at least held().
    std::size_t reserved() const { return partial_.capacity(); }

private:
    void cut(const BusHeader& fixed);

    std::uint64_t maxMessage_;
    State state_ = State::reading;
    std::string partial_;
    std::deque<Message> whole_;
};

}  // namespace tess
