#include "core/platform/bus/BusMessageStream.h"

#include <algorithm>
#include <utility>

namespace tess {

BusMessageStream::State BusMessageStream::take(std::string_view bytes) {
    while (state_ == State::reading) {
        // The fixed header first, then as much as it announces.
        std::size_t wanted = BusHeader::kFixedSize;
        if (partial_.size() >= BusHeader::kFixedSize) {
            const auto fixed = BusHeader::fixed(partial_);
            if (!fixed || fixed->messageSize() > maxMessage_) {
                state_ = State::broken;
                partial_.clear();
                break;
            }
            wanted = static_cast<std::size_t>(fixed->messageSize());
            if (partial_.size() == wanted) {
                cut(*fixed);
                continue;
            }
        }
        if (bytes.empty()) break;
        const std::size_t taken = std::min(wanted - partial_.size(), bytes.size());
        partial_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
    }
    return state_;
}

// The held bytes are one whole message.
void BusMessageStream::cut(const BusHeader& fixed) {
    auto header = fixed.read(std::string_view(partial_).substr(0, fixed.headerSize()));
    if (!header) {
        state_ = State::broken;
        partial_.clear();
        return;
    }
    whole_.push_back(Message{std::move(*header), std::exchange(partial_, {}), fixed.bodyAt(), fixed.bigEndian});
}

std::optional<BusMessageStream::Message> BusMessageStream::next() {
    if (whole_.empty()) return std::nullopt;
    Message message = std::move(whole_.front());
    whole_.pop_front();
    return message;
}

}  // namespace tess
