#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess {

// Keeps what is typed into a secret field out of the key events the app sends the desktop's
// registry. Qt's bridge tells the registry of every key with what it types (its text, its key
// symbol and its key code), and the registry passes that to every program of the user that
// listens for keys. Where the focus is a field whose text is secret, a key that would type a
// character, or Shift, goes on as a key that types nothing (no text, no symbol, no code, no Shift);
// keys that type nothing (Tab, arrows, Return, BackSpace, Control, Alt, Caps Lock, function keys,
// chords with Control, Alt or Meta, and keys held with a screen reader's own modifier that the
// reader took) go on whole, so a screen reader's commands still work there.
// The bridge holds each key until the registry answers and only then hands it to the window, so
// the focus a key will find is not known while an earlier key that may move it (any but a
// modifier or a character: Tab, Return, Space, Escape, an arrow, a chord) is still held: a key
// sent then goes on without its character too, wherever the focus is.
class SecretKeyEvents {
public:
    using Clock = std::chrono::steady_clock;

    // Any thread, the app's: whether the focus is in a field whose text is secret.
    void setFocusSecret(bool secret) { focusSecret_ = secret; }
    // Any thread, the app's: a key the bridge held reached its window.
    void keyDelivered() { ++delivered_; }
    // Any thread, the app's: its event loop has nothing left to do, every key it was handed taken.
    void loopIdle() { ++idle_; }

    // The relaying thread's, from here on.
    // Whether `call` tells the registry of a key.
    static bool isKeyEvent(const BusMessage& call);
    // A key event on its way to the registry, as it goes on.
    BusMessageStream::Message passed(BusMessageStream::Message call, Clock::time_point now);
    // The client got the answer to its call `serial`: whether a listener took the key (then it
    // never reaches the window). Calls that are no key events are passed over.
    void answered(std::uint32_t serial, bool consumed, Clock::time_point now);
    // The truth value a reply of one boolean carries; nullopt for any other.
    static std::optional<bool> booleanBody(std::string_view body, std::string_view signature, bool bigEndian);

private:
    struct Held {
        std::uint32_t serial;
        std::string text;             // Qt's name for the key, or what it types
        bool press = false;
        bool movesFocus = true;       // any key but a modifier or a character may, once it reaches the window
        bool answered = false;
        Clock::time_point answeredAt;
        std::uint64_t idleAt = 0;     // the app's idle count when it was answered
    };
    bool unsettled(Clock::time_point now);

    std::atomic<bool> focusSecret_ = false;
    std::atomic<std::uint64_t> delivered_ = 0;
    std::atomic<std::uint64_t> idle_ = 0;
    std::uint64_t deliveredSeen_ = 0;
    std::deque<Held> held_;            // sent, in order, until they reached the window
    std::optional<std::string> readerModifier_;   // pressed, and taken by a listener: its name
};

}  // namespace tess
