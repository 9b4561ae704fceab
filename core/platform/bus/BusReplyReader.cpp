#include "core/platform/bus/BusReplyReader.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tess {

BusReplyReader::State BusReplyReader::take(std::string_view bytes) {
    while (!bytes.empty() && (state_ == State::authenticating || state_ == State::talking)) {
        bytes = state_ == State::authenticating ? readLine(bytes) : readMessage(bytes);
    }
    return state_;
}

const BusMessage* BusReplyReader::replyTo(std::uint32_t serial) const {
    const auto found = std::find_if(replies_.begin(), replies_.end(), [serial](const BusMessage& reply) {
        return reply.replySerial == serial;
    });
    return found == replies_.end() ? nullptr : &*found;
}

// The authentication's reply: "OK <id>" lets the messages begin; REJECTED, ERROR or anything else
// is a refusal.
std::string_view BusReplyReader::readLine(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
    if (held_.size() + taken > kMaxLine) {
        state_ = State::broken;
        return {};
    }
    held_.append(bytes.substr(0, taken));
    if (end == std::string_view::npos) return {};
    if (held_.size() < 2 || held_[held_.size() - 2] != '\r') {
        state_ = State::broken;
        return {};
    }
    const std::string_view line = std::string_view(held_).substr(0, held_.size() - 2);
    const bool ok = line == "OK" || line.substr(0, 3) == "OK ";
    state_ = ok ? State::talking : State::refused;
    held_.clear();
    return bytes.substr(taken);
}

std::string_view BusReplyReader::readMessage(std::string_view bytes) {
    if (skip_ > 0) {
        const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size()));
        if (keepBody_) body_.append(bytes.substr(0, passed));
        skip_ -= passed;
        if (skip_ == 0) complete();
        return bytes.substr(passed);
    }
    const std::size_t wanted = held_.size() < kFixedHeader ? kFixedHeader : kFixedHeader + fieldsSize_;
    const std::size_t taken = std::min(wanted - held_.size(), bytes.size());
    held_.append(bytes.substr(0, taken));
    bytes = bytes.substr(taken);
    if (held_.size() == kFixedHeader) readFixedHeader();
    if (state_ == State::talking && held_.size() == kFixedHeader + fieldsSize_) readFields();
    return bytes;
}

void BusReplyReader::readFixedHeader() {
    const auto fixed = BusHeader::fixed(held_);
    if (!fixed) {
        state_ = State::broken;
        fieldsSize_ = 0;
        return;
    }
    fieldsSize_ = fixed->fieldsSize;
}

void BusReplyReader::readFields() {
    const BusHeader fixed = *BusHeader::fixed(held_);
    auto read = fixed.read(held_);
    if (!read) {
        state_ = State::broken;
        return;
    }
    BusMessage message = std::move(*read);
    skip_ = fixed.messageSize() - fixed.headerSize();
    const bool isReply = message.type == BusMessage::Type::methodReturn || message.type == BusMessage::Type::error;
    const bool awaited = message.replySerial &&
                         std::find(awaited_.begin(), awaited_.end(), *message.replySerial) != awaited_.end();
    if (isReply && awaited && replyTo(*message.replySerial) == nullptr) pending_ = std::move(message);
    keepBody_ = pending_ && pending_->type == BusMessage::Type::methodReturn &&
                (pending_->signature == "s" || pending_->signature == "v") && fixed.bodySize <= kMaxStringReply;
    bigEndian_ = fixed.bigEndian;
    padding_ = fixed.bodyAt() - fixed.headerSize();
    held_.clear();
    fieldsSize_ = 0;
    if (skip_ == 0) complete();
}

// The current message's last byte came.
void BusReplyReader::complete() {
    if (pending_ && keepBody_) {
        // The body starts at the message's next multiple of 8, as the header's fields do.
        const std::string_view body = std::string_view(body_).substr(std::min<std::size_t>(padding_, body_.size()));
        kept_.push_back(KeptBody{*pending_->replySerial, pending_->signature, std::string(body), bigEndian_});
    }
    keepBody_ = false;
    body_.clear();
    if (pending_) replies_.push_back(*std::exchange(pending_, std::nullopt));
}

const BusReplyReader::KeptBody* BusReplyReader::keptFor(std::uint32_t serial, std::string_view signature) const {
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptBody& body) {
        return body.replySerial == serial && body.signature == signature;
    });
    return found == kept_.end() ? nullptr : &*found;
}

std::optional<std::string> BusReplyReader::stringReplyTo(std::uint32_t serial) const {
    const KeptBody* body = keptFor(serial, "s");
    if (!body) return std::nullopt;
    return BusHeader::stringBody(body->bytes, body->bigEndian);
}

std::optional<bool> BusReplyReader::booleanReplyTo(std::uint32_t serial) const {
    const KeptBody* body = keptFor(serial, "v");
    if (!body) return std::nullopt;
    return BusHeader::booleanVariantBody(body->bytes, body->bigEndian);
}

}  // namespace tess
