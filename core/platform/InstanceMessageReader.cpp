#include "core/platform/InstanceMessageReader.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tess {

InstanceMessageReader::State InstanceMessageReader::take(std::string_view bytes) {
    if (state_ != State::reading) return state_;
    // One byte past the largest frame is enough to tell that a frame was overrun.
    const std::size_t room = kHeaderSize + kMaxMessage + 1 - bytes_.size();
    bytes_.append(bytes.substr(0, room));
    state_ = judge(false);
    return state_;
}

InstanceMessageReader::State InstanceMessageReader::finish() {
    if (state_ == State::reading) state_ = judge(true);
    return state_;
}

std::string_view InstanceMessageReader::message() const {
    return state_ == State::whole ? std::string_view(bytes_).substr(kHeaderSize) : std::string_view();
}

std::string InstanceMessageReader::frame(std::string_view message) {
    if (message.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("message too long to frame");
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string framed;
    framed.reserve(kHeaderSize + message.size());
    for (int shift = 24; shift >= 0; shift -= 8) framed += static_cast<char>((length >> shift) & 0xFF);
    framed += message;
    return framed;
}

InstanceMessageReader::State InstanceMessageReader::judge(bool closed) const {
    if (bytes_.size() < kHeaderSize) return closed ? State::cutOff : State::reading;
    std::size_t length = 0;
    for (std::size_t i = 0; i < kHeaderSize; ++i) length = (length << 8) | static_cast<unsigned char>(bytes_[i]);
    if (length > kMaxMessage) return State::tooLong;
    const std::size_t body = bytes_.size() - kHeaderSize;
    if (body > length) return State::overrun;
    if (body < length) return closed ? State::cutOff : State::reading;
    return closed ? State::whole : State::reading;
}

}  // namespace tess
