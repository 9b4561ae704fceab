// What a key event of Qt's bridge carries on to the desktop's registry: whole, or without the
// character it types, by where the focus is and by the keys still on their way to the window.
#include "core/platform/bus/SecretKeyEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess {
namespace {
namespace secret_key_events_test {

using namespace std::chrono_literals;
using Clock = SecretKeyEvents::Clock;

constexpr std::uint32_t kControl = 1U << 2;
constexpr std::uint32_t kShift = 1U << 0;

struct Key {
    std::uint32_t symbol = 0;
    std::uint32_t code = 0;
    std::string text;
    std::uint32_t modifiers = 0;
    bool press = true;
};

void put(std::string& body, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) body += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The bridge's call, as Qt 6.4 sends it.
BusMessageStream::Message keyCall(std::uint32_t serial, const Key& key) {
    BusMessage call;
    call.serial = serial;
    call.destination = "org.a11y.atspi.Registry";
    call.path = "/org/a11y/atspi/registry/deviceeventcontroller";
    call.interface = "org.a11y.atspi.DeviceEventController";
    call.member = "NotifyListenersSync";
    call.signature = "(uiiiisb)";
    for (const std::uint32_t number : {key.press ? 0U : 1U, key.symbol, key.code, key.modifiers, 1234U}) put(call.body, number);
    put(call.body, static_cast<std::uint32_t>(key.text.size()));
    call.body += key.text + '\0';
    while (call.body.size() % 4 != 0) call.body += '\0';
    put(call.body, key.text.empty() ? 0 : 1);
    BusMessageStream stream;
    stream.take(call.encode());
    return *stream.next();
}

Key heard(const BusMessageStream::Message& call) {
    const std::string_view body = std::string_view(call.bytes).substr(call.bodyAt);
    const auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at + i])) << (8 * i);
        return value;
    };
    return {number(4), number(8), std::string(body.substr(24, number(20))), number(12), number(0) == 0};
}

const Key kLetter{0x50, 33, "P", kShift};

TEST(SecretKeyEvents, InASecretFieldAKeyThatTypesACharacterGoesOnWithoutIt) {
    const struct {
        const char* name;
        Key key;
        bool whole;   // in a secret field
    } table[] = {
        {"a capital letter", kLetter, false},
        {"a digit", {0x39, 18, "9"}, false},
        {"a space", {0x20, 65, "space"}, false},
        {"a Shift, which says the next character's case", {0xffe1, 50, ""}, false},
        {"a dead key", {0xfe51, 48, ""}, false},
        {"Tab", {0xff09, 23, "Tab"}, true},
        {"an arrow", {0xff51, 113, "Left"}, true},
        {"BackSpace", {0xff08, 22, "BackSpace"}, true},
        {"a function key", {0xffbe, 67, ""}, true},
        {"a chord with Control", {0x61, 38, "\x01", kControl}, true},
        {"Caps Lock, a screen reader's modifier", {0xffe5, 66, "Caps_Lock"}, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        for (const bool secret : {false, true}) {
            SecretKeyEvents keys;
            keys.setFocusSecret(secret);
            const Key out = heard(keys.passed(keyCall(5, row.key), Clock::now()));
            const bool whole = !secret || row.whole;
            EXPECT_EQ(out.text, whole ? row.key.text : "");
            EXPECT_EQ(out.symbol, whole ? row.key.symbol : 0xffffffU);
            EXPECT_EQ(out.code, whole ? row.key.code : 0U);
            EXPECT_EQ(out.modifiers & kShift, whole ? row.key.modifiers & kShift : 0U);
            EXPECT_EQ(out.press, row.key.press);
        }
    }
}

// The bridge holds each key until the registry answers, then hands it to its window: a key sent
// before the last one reached the window may find the focus it moved, and goes on without its
// character until the last was taken, or its window went away.
TEST(SecretKeyEvents, AKeySentWhileAnotherIsOnItsWayGoesOnWithoutItsCharacter) {
    SecretKeyEvents keys;
    const auto now = Clock::now();
    EXPECT_EQ(heard(keys.passed(keyCall(2, {0xff09, 23, "Tab"}), now)).text, "Tab");
    EXPECT_EQ(heard(keys.passed(keyCall(3, kLetter), now)).text, "") << "Tab not answered yet";
    SecretKeyEvents shifted;
    shifted.passed(keyCall(2, {0xffe1, 50, ""}), now);
    EXPECT_EQ(heard(shifted.passed(keyCall(3, kLetter), now)).text, "P") << "a Shift on its way moves no focus";
    keys.answered(2, false, now);
    keys.answered(3, false, now);
    EXPECT_EQ(heard(keys.passed(keyCall(4, kLetter), now)).text, "") << "answered, not yet in the window";
    keys.answered(4, false, now);
    for (int i = 0; i < 3; ++i) keys.keyDelivered();
    EXPECT_EQ(heard(keys.passed(keyCall(5, kLetter), now)).text, "P") << "all three taken";
    EXPECT_EQ(heard(keys.passed(keyCall(6, kLetter), now)).text, "P") << "a character on its way moves no focus";

    // Its window gone, a key never arrives: once the app took all it had twice, a second on.
    keys.passed(keyCall(7, {0xff0d, 36, "Return"}), now);
    keys.answered(7, false, now);
    EXPECT_EQ(heard(keys.passed(keyCall(8, kLetter), now + 2s)).text, "") << "the app not idle since";
    keys.loopIdle();
    keys.loopIdle();
    EXPECT_EQ(heard(keys.passed(keyCall(9, kLetter), now + 500ms)).text, "") << "too soon";
    EXPECT_EQ(heard(keys.passed(keyCall(10, kLetter), now + 2s)).text, "P");
}

// With a screen reader's modifier held, and taken by the reader, a key is the reader's command:
// it goes on whole in a secret field, until the modifier is let go.
TEST(SecretKeyEvents, AKeyHeldWithAModifierTheReaderTookGoesOnWhole) {
    SecretKeyEvents keys;
    keys.setFocusSecret(true);
    const auto now = Clock::now();
    const Key insert{0xff63, 118, "Insert"};
    Key h{0x68, 43, "h"};
    keys.passed(keyCall(2, insert), now);
    EXPECT_EQ(heard(keys.passed(keyCall(3, h), now)).text, "") << "not yet taken";
    keys.answered(2, true, now);
    keys.answered(3, false, now);
    keys.keyDelivered();
    EXPECT_EQ(heard(keys.passed(keyCall(4, h), now)).text, "h");
    keys.answered(4, true, now);
    Key letGo = insert;
    letGo.press = false;
    keys.passed(keyCall(5, letGo), now);
    keys.answered(5, false, now);
    keys.keyDelivered();
    EXPECT_EQ(heard(keys.passed(keyCall(6, h), now)).text, "");

    // Not taken: no reader holds it, and the key types its character into the field.
    SecretKeyEvents alone;
    alone.setFocusSecret(true);
    alone.passed(keyCall(2, insert), now);
    alone.answered(2, false, now);
    alone.keyDelivered();
    EXPECT_EQ(heard(alone.passed(keyCall(3, h), now)).text, "");
}

}  // namespace secret_key_events_test
}  // namespace
}  // namespace tess
