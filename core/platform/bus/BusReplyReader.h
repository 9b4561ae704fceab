#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"

namespace tess {

// Reads what a message bus sends on one connection, as it arrives: first the reply to the
// authentication (one line), then messages, keeping the replies to the calls it waits for. The bus
// is another process that may send anything: at most one line or one message header is held, and
// bodies are passed over without being kept.
class BusReplyReader {
public:
    // The longest authentication line ("OK" and the bus's 32-digit id is 37 bytes).
    static constexpr std::size_t kMaxLine = 512;
    // The longest header a bus is believed, and the protocol's own limit on one message.
    static constexpr std::size_t kMaxFields = BusHeader::kMaxFields;
    static constexpr std::uint64_t kMaxMessage = BusHeader::kMaxMessage;

    enum class State {
        authenticating,  // the bus has not answered the authentication yet
        talking,         // authenticated: messages follow
        refused,         // the bus answered the authentication with anything but OK
        broken,          // bytes no bus sends: an endless line, a malformed or oversized message
    };

    // Keeps the replies to the calls with these serials.
    explicit BusReplyReader(std::vector<std::uint32_t> awaited) : awaited_(std::move(awaited)) {}

    // Takes the next bytes. Once refused or broken, the state stays.
    State take(std::string_view bytes);
    State state() const { return state_; }

    // The first reply (a return or an error) to each awaited call, in the order they came, with
    // their headers' fields; bodies are not kept. A reply counts once the whole of it came: a
    // header whose body never follows is no answer.
    const std::vector<BusMessage>& replies() const { return replies_; }
    const BusMessage* replyTo(std::uint32_t serial) const;

    // The text an awaited return of one string (signature "s") carried, once it came whole; such
    // a body is kept up to kMaxStringReply bytes.
    std::optional<std::string> stringReplyTo(std::uint32_t serial) const;
    static constexpr std::uint32_t kMaxStringReply = 4096;
    // The truth value an awaited return of one variant holding a boolean carried (a property's
    // value), once it came whole; nullopt for any other reply.
    std::optional<bool> booleanReplyTo(std::uint32_t serial) const;

    // Bytes held between calls: at most a line or a header, or a string reply's body.
    std::size_t held() const { return held_.size() + body_.size(); }

private:
    static constexpr std::size_t kFixedHeader = BusHeader::kFixedSize;

    std::string_view readLine(std::string_view bytes);
    std::string_view readMessage(std::string_view bytes);
    void readFixedHeader();
    void readFields();
    void complete();

    std::vector<std::uint32_t> awaited_;
    std::vector<BusMessage> replies_;
    State state_ = State::authenticating;
    std::string held_;            // the line so far, or the current message's header so far
    std::uint32_t fieldsSize_ = 0;
    std::uint64_t skip_ = 0;      // bytes of the current message still to pass over
    std::optional<BusMessage> pending_;   // an awaited reply whose body is still passing
    bool keepBody_ = false;               // its body is one short string or variant: kept as it passes
    bool bigEndian_ = false;
    std::size_t padding_ = 0;             // before its body
    std::string body_;                    // its padding and body so far
    struct KeptBody {
        std::uint32_t replySerial;
        std::string signature;
        std::string bytes;   // from its first byte
        bool bigEndian;
    };
    const KeptBody* keptFor(std::uint32_t serial, std::string_view signature) const;
    std::vector<KeptBody> kept_;
};

}  // namespace tess
