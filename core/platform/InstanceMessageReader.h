#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tess {

// The instance gate's wire form: a 4-byte big-endian length, that many bytes of message, then the
// sender stops writing. The length tells a whole message from one whose sender was cut off
// mid-write. The instance answers a message it has taken with the one byte kTaken and closes; a
// sender that gets no such byte knows its message was not taken. Reads one connection's bytes as
// they arrive, holding no more than one frame of the largest message.
class InstanceMessageReader {
public:
    static constexpr std::size_t kMaxMessage = 8 * 1024;
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr char kTaken = 1;

    enum class State {
        reading,  // more may come
        whole,    // the peer closed after exactly one frame: message() holds it
        tooLong,  // the frame announces more than kMaxMessage (or is no frame at all)
        cutOff,   // the peer closed before the frame's end
        overrun,  // bytes came after the frame's end
    };

    // Takes the next bytes of the connection. Once the state is no longer `reading` it stays.
    State take(std::string_view bytes);
    // The peer closed: `whole` or why the bytes are no message.
    State finish();
    State state() const { return state_; }
    // The message, once `whole`.
    std::string_view message() const;

    // `message` framed for the wire.
    static std::string frame(std::string_view message);

private:
    State judge(bool closed) const;

    std::string bytes_;
    State state_ = State::reading;
};

}  // namespace tess
