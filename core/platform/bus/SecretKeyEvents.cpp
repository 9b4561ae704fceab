#include "core/platform/bus/SecretKeyEvents.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <utility>

namespace tess {
namespace {

// A key event: type, key symbol, key code, modifiers, time, text, whether it is text; Qt's bridge
// sends the numbers signed, the registry's interface has some unsigned.
constexpr std::array<std::string_view, 2> kKeySignatures = {"(uiiiisb)", "(uiuuisb)"};
constexpr std::size_t kTextAt = 20;
constexpr std::uint32_t kPress = 0;
// The symbol X gives no key.
constexpr std::uint32_t kVoidSymbol = 0xffffff;
constexpr std::uint32_t kShiftBits = (1U << 0) | (1U << 1);            // Shift, Shift Lock
constexpr std::uint32_t kChordBits = (1U << 2) | (1U << 3) | (1U << 4);   // Control, Alt, Meta
// Function and modifier keys' symbols; with a text of their own (the keypad's digits) they type it.
constexpr std::uint32_t kFunctionKeys = 0xff00;
constexpr std::uint32_t kShiftLeft = 0xffe1;
constexpr std::uint32_t kShiftRight = 0xffe2;
// Shift to Hyper, and AltGr: keys that hold a modifier, and move no focus.
constexpr std::uint32_t kFirstModifier = 0xffe1;
constexpr std::uint32_t kLastModifier = 0xffee;
constexpr std::uint32_t kAltGr = 0xfe03;
// The most keys followed at once: a client that sends more without answers is no bridge typing.
constexpr std::size_t kMostHeld = 1024;
// A key held this long after its answer without reaching its window went away with the window.
constexpr auto kNeverDelivered = std::chrono::seconds(1);

// The names Qt's bridge gives keys that type nothing; a space is typed.
constexpr std::array<std::string_view, 27> kNamedKeys = {
    "Tab",       "Backtab",   "Control_L", "Left",     "Right",    "Up",      "Down",    "KP_Left",   "KP_Right",
    "KP_Up",     "KP_Down",   "Return",    "BackSpace", "Delete",  "Page_Up", "Page_Down", "KP_Page_Up", "KP_Page_Down",
    "Home",      "End",       "KP_Home",   "KP_End",   "KP_Begin", "Escape",  "Caps_Lock", "Num_Lock",  "Insert",
};
// A screen reader's own modifiers: a key held with one the reader took is its command.
constexpr std::array<std::string_view, 2> kReaderModifiers = {"Insert", "Caps_Lock"};

bool among(std::string_view text, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

std::uint32_t readNumber(std::string_view bytes, std::size_t at, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        value |= byte << (bigEndian ? 24 - 8 * i : 8 * i);
    }
    return value;
}

void putNumber(std::string& bytes, std::uint32_t value, bool bigEndian) {
    for (std::size_t i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (bigEndian ? 24 - 8 * i : 8 * i)) & 0xff);
}

struct KeyEvent {
    std::array<std::uint32_t, 5> numbers{};   // type, symbol, code, modifiers, time
    std::string text;
    std::uint32_t isText = 0;
};

std::optional<KeyEvent> readKey(std::string_view body, bool bigEndian) {
    if (body.size() < kTextAt + 4) return std::nullopt;
    KeyEvent key;
    for (std::size_t i = 0; i < key.numbers.size(); ++i) key.numbers[i] = readNumber(body, 4 * i, bigEndian);
    const std::uint32_t size = readNumber(body, kTextAt, bigEndian);
    const std::size_t textEnd = kTextAt + 4 + std::size_t{size};
    if (size > body.size() || textEnd >= body.size() || body[textEnd] != '\0') return std::nullopt;
    key.text = body.substr(kTextAt + 4, size);
    const std::size_t flagAt = (textEnd + 1 + 3) / 4 * 4;
    if (flagAt + 4 != body.size()) return std::nullopt;
    key.isText = readNumber(body, flagAt, bigEndian);
    return key;
}

std::string keyBody(const KeyEvent& key, bool bigEndian) {
    std::string body;
    for (const std::uint32_t number : key.numbers) putNumber(body, number, bigEndian);
    putNumber(body, static_cast<std::uint32_t>(key.text.size()), bigEndian);
    body += key.text;
    body += '\0';
    while (body.size() % 4 != 0) body += '\0';
    putNumber(body, key.isText, bigEndian);
    return body;
}

// A letter, digit or sign typed, which moves no focus.
bool typesACharacter(const KeyEvent& key) {
    return !key.text.empty() && static_cast<unsigned char>(key.text[0]) >= 0x20 && key.text != "space" &&
           !among(key.text, kNamedKeys) && (key.numbers[3] & kChordBits) == 0;
}

bool typesNothing(const KeyEvent& key) {
    const std::uint32_t symbol = key.numbers[1];
    // A Shift says the next character's case.
    const bool shift = symbol == kShiftLeft || symbol == kShiftRight;
    return among(key.text, kNamedKeys) || (key.numbers[3] & kChordBits) != 0 ||
           (key.text.empty() && (symbol & ~0xffU) == kFunctionKeys && !shift);
}

// `call` with `body` in place of its own; the call as it came when it cannot be written.
BusMessageStream::Message withBody(BusMessageStream::Message call, std::string body, std::string_view signature) {
    BusMessage header = call.header;
    header.signature = signature;
    header.body = std::move(body);
    try {
        std::string bytes = header.encode(call.bigEndian);
        call.bodyAt = bytes.size() - header.body.size();
        call.bytes = std::move(bytes);
        call.header.signature = signature;
    } catch (const std::invalid_argument&) {
    }
    return call;
}

}  // namespace

bool SecretKeyEvents::isKeyEvent(const BusMessage& call) {
    return call.type == BusMessage::Type::methodCall && call.interface == "org.a11y.atspi.DeviceEventController" &&
           call.member.starts_with("NotifyListeners");
}

BusMessageStream::Message SecretKeyEvents::passed(BusMessageStream::Message call, Clock::time_point now) {
    const bool secret = focusSecret_ || unsettled(now);
    const auto key = among(call.header.signature, kKeySignatures)
                         ? readKey(std::string_view(call.bytes).substr(call.bodyAt), call.bigEndian)
                         : std::nullopt;
    if (!key) {
        // What cannot be read cannot be told: the registry refuses an empty call, and the bridge
        // then hands the key to its window.
        return secret ? withBody(std::move(call), {}, {}) : call;
    }
    const bool press = key->numbers[0] == kPress;
    if (held_.size() >= kMostHeld) held_.pop_front();
    const std::uint32_t symbol = key->numbers[1];
    const bool modifier = (symbol >= kFirstModifier && symbol <= kLastModifier) || symbol == kAltGr;
    Held sent;
    sent.serial = call.header.serial;
    sent.text = key->text;
    sent.press = press;
    sent.movesFocus = !modifier && !typesACharacter(*key);
    held_.push_back(std::move(sent));
    if (!press && readerModifier_ == key->text) readerModifier_.reset();
    if (!secret || typesNothing(*key) || readerModifier_) return call;
    KeyEvent masked = *key;
    masked.numbers[1] = kVoidSymbol;
    masked.numbers[2] = 0;
    masked.numbers[3] &= ~kShiftBits;
    masked.text.clear();
    masked.isText = 0;
    std::string body = keyBody(masked, call.bigEndian);
    const std::string signature = call.header.signature;
    return withBody(std::move(call), std::move(body), signature);
}

void SecretKeyEvents::answered(std::uint32_t serial, bool consumed, Clock::time_point now) {
    const auto key = std::find_if(held_.begin(), held_.end(), [&](const Held& each) { return each.serial == serial; });
    if (key == held_.end() || key->answered) return;
    if (consumed) {
        if (key->press && among(key->text, kReaderModifiers)) readerModifier_ = key->text;
        held_.erase(key);
        return;
    }
    key->answered = true;
    key->answeredAt = now;
    key->idleAt = idle_;
}

bool SecretKeyEvents::unsettled(Clock::time_point now) {
    // Each key the window took was the oldest the bridge handed it.
    for (const std::uint64_t delivered = delivered_; deliveredSeen_ < delivered; ++deliveredSeen_) {
        const auto first = std::find_if(held_.begin(), held_.end(), [](const Held& each) { return each.answered; });
        if (first != held_.end()) held_.erase(first);
    }
    // The app took every key it was handed, twice over, and a second went by: the window it was
    // for is gone.
    const std::uint64_t idle = idle_;
    std::erase_if(held_, [&](const Held& each) {
        return each.answered && now - each.answeredAt >= kNeverDelivered && idle >= each.idleAt + 2;
    });
    return std::any_of(held_.begin(), held_.end(), [](const Held& each) { return each.movesFocus; });
}

std::optional<bool> SecretKeyEvents::booleanBody(std::string_view body, std::string_view signature, bool bigEndian) {
    if (signature != "b" || body.size() != 4) return std::nullopt;
    return readNumber(body, 0, bigEndian) != 0;
}

}  // namespace tess
