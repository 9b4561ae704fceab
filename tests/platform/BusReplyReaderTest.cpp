#include "core/platform/bus/BusReplyReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/bus/BusMessage.h"

namespace tess {
namespace {
namespace bus_reply_reader_test {

using State = BusReplyReader::State;
using Type = BusMessage::Type;

const std::string kOk = "OK 0123456789abcdef0123456789abcdef\r\n";

// A string as a body: its length, its bytes and a NUL.
std::string stringBody(const std::string& text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    std::string body;
    for (int i = 0; i < 4; ++i) body += static_cast<char>((size >> (8 * i)) & 0xff);
    return body + text + '\0';
}

BusMessage returnTo(std::uint32_t call, std::uint32_t serial = 7) {
    BusMessage message;
    message.type = Type::methodReturn;
    message.serial = serial;
    message.replySerial = call;
    message.destination = ":1.4";
    message.sender = "org.freedesktop.DBus";
    message.signature = "s";
    message.body = stringBody(":1.4");
    return message;
}

BusMessage errorTo(std::uint32_t call, const std::string& name) {
    BusMessage message = returnTo(call, 8);
    message.type = Type::error;
    message.errorName = name;
    return message;
}

// What a bus sends every new connection after its name: a signal.
BusMessage nameAcquired() {
    BusMessage message;
    message.type = Type::signal;
    message.serial = 2;
    message.path = "/org/freedesktop/DBus";
    message.interface = "org.freedesktop.DBus";
    message.member = "NameAcquired";
    message.destination = ":1.4";
    message.sender = "org.freedesktop.DBus";
    message.signature = "s";
    message.body = stringBody(":1.4");
    return message;
}

std::string with(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// Bytes written as a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// `message` (little-endian) with one more header field: its code, its signature and its value's
// bytes, as they follow the signature's NUL.
std::string withField(const std::string& message, char code, const std::string& signature, const std::string& value) {
    const auto u32At = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(message[at + i])) << (8 * i);
        return v;
    };
    const std::uint32_t fieldsSize = u32At(12);
    std::string fields = message.substr(16, fieldsSize);
    fields.resize((fields.size() + 7) / 8 * 8, '\0');
    fields += code;
    fields += static_cast<char>(signature.size());
    fields += signature + '\0';
    fields += value;
    const std::size_t bodyAt = (16 + fieldsSize + 7) / 8 * 8;
    std::string out = message.substr(0, 12);
    const auto size = static_cast<std::uint32_t>(fields.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>((size >> (8 * i)) & 0xff);
    out += fields;
    out.resize((out.size() + 7) / 8 * 8, '\0');
    return out + message.substr(bodyAt);
}

std::vector<std::uint32_t> repliedTo(const BusReplyReader& reader) {
    std::vector<std::uint32_t> serials;
    for (const BusMessage& reply : reader.replies()) serials.push_back(reply.replySerial.value_or(0));
    return serials;
}

TEST(BusReplyReader, WhatABusMaySend) {
    const std::string hello = returnTo(1).encode();
    const std::string signal = nameAcquired().encode();
    // Offsets in a message: byte order 0, version 3, serial 8, fields' size 12, first field's code
    // 16 and its type 18.
    const struct {
        const char* name;
        std::string bytes;
        State state;
        std::vector<std::uint32_t> replied;
    } table[] = {
        {"the reply to Hello", kOk + hello, State::talking, {1}},
        {"in big-endian order", kOk + returnTo(1).encode(true), State::talking, {1}},
        {"OK without an id", "OK\r\n" + hello, State::talking, {1}},
        {"both replies, a signal between", kOk + hello + signal + errorTo(2, "org.a11y.Error").encode(), State::talking, {1, 2}},
        {"replies to calls not made, a second reply", kOk + returnTo(9).encode() + hello + returnTo(1, 12).encode(), State::talking, {1}},
        {"a signal alone", kOk + signal, State::talking, {}},
        {"authenticated, nothing more", kOk, State::talking, {}},
        {"half a line", kOk.substr(0, 10), State::authenticating, {}},
        {"half a message", kOk + hello.substr(0, 20), State::talking, {}},
        {"a reply's header, its body never coming", kOk + hello.substr(0, hello.size() - returnTo(1).body.size()), State::talking, {}},
        {"a reply but its body's last byte", kOk + hello.substr(0, hello.size() - 1), State::talking, {}},
        {"a whole reply after one cut short", kOk + errorTo(2, "org.a11y.Error").encode() + hello.substr(0, hello.size() - 1), State::talking, {2}},
        {"a field the reader does not know", kOk + with(signal, 16, '\xc8') + hello, State::talking, {1}},
        {"rejected", "REJECTED EXTERNAL\r\n", State::refused, {}},
        {"an error line", "ERROR\r\n" + hello, State::refused, {}},
        {"a line without CR", "OK 0123\n", State::broken, {}},
        {"an endless line", std::string(BusReplyReader::kMaxLine + 1, 'O'), State::broken, {}},
        {"no byte order", kOk + with(hello, 0, 'x'), State::broken, {}},
        {"another version", kOk + with(hello, 3, 2), State::broken, {}},
        {"serial zero", kOk + with(with(hello, 8, 0), 9, 0) + hello, State::broken, {}},
        {"type zero", kOk + with(hello, 1, 0), State::broken, {}},
        {"field code zero", kOk + with(signal, 16, 0) + hello, State::broken, {}},
        {"a path typed as a string", kOk + with(signal, 18, 's') + hello, State::broken, {}},
        {"a container in a field", kOk + with(signal, 18, 'a') + hello, State::broken, {}},
        {"fields overrun their size", kOk + with(signal, 12, 3), State::broken, {}},
        {"fields too large to believe", kOk + with(with(hello, 12, 0), 14, 1), State::broken, {}},
        {"a body past the protocol's limit", kOk + with(hello, 7, 0x08), State::broken, {}},
        // Fields the protocol does not name are passed over, whatever their type. A field starts
        // at a multiple of 8; its value at 4 past it with a one-letter signature, 5 with two.
        {"an unknown field holding a variant", kOk + withField(hello, '\x10', "v", bytes("\x01u\0\0" "\x07\0\0\0")), State::talking, {1}},
        {"an unknown field holding strings", kOk + withField(hello, '\x11', "as", bytes("\0\0\0" "\x0f\0\0\0" "\x01\0\0\0" "a\0" "\0\0" "\x02\0\0\0" "bc\0")), State::talking, {1}},
        {"an unknown field holding a struct", kOk + withField(hello, '\x12', "(yt)", bytes("\0" "\x05" "\0\0\0\0\0\0\0" "\x09\x09\x09\x09\x09\x09\x09\x09")), State::talking, {1}},
        {"an unknown field holding a dictionary", kOk + withField(hello, '\x13', "a{sv}", bytes("\x10\0\0\0" "\0\0\0\0" "\x01\0\0\0" "k\0" "\x01" "b\0" "\0\0\0" "\x01\0\0\0")), State::talking, {1}},
        {"an unknown field holding an empty array", kOk + withField(hello, '\x14', "at", bytes("\0\0\0" "\0\0\0\0" "\0\0\0\0")), State::talking, {1}},
        {"an unknown field with two types", kOk + withField(hello, '\x10', "uu", bytes("\0\0\0" "\x01\0\0\0" "\x02\0\0\0")), State::broken, {}},
        {"an unknown field with an open struct", kOk + withField(hello, '\x10', "(u", bytes("\0\0\0" "\x01\0\0\0")), State::broken, {}},
        {"an unknown field with a loose dict entry", kOk + withField(hello, '\x10', "{sv}", std::string(16, '\0')), State::broken, {}},
        {"an unknown field whose array overruns", kOk + withField(hello, '\x10', "ay", bytes("\0\0\0" "\xff\0\0\0" "ab")), State::broken, {}},
        {"an unknown field whose variant holds two types", kOk + withField(hello, '\x10', "v", bytes("\x02uu\0" "\x01\0\0\0" "\x02\0\0\0")), State::broken, {}},
        {"an unknown field whose struct's padding is not zero", kOk + withField(hello, '\x12', "(yt)", bytes("\x01" "\x05" "\0\0\0\0\0\0\0" "\x09\x09\x09\x09\x09\x09\x09\x09")), State::broken, {}},
    };
    for (const auto& c : table) {
        // In small pieces and at once: the same.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, c.bytes.size() + 1}) {
            BusReplyReader reader({1, 2});
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) reader.take(std::string_view(c.bytes).substr(at, piece));
            EXPECT_EQ(reader.state(), c.state) << c.name << " in pieces of " << piece;
            EXPECT_EQ(repliedTo(reader), c.replied) << c.name << " in pieces of " << piece;
        }
    }
}

TEST(BusReplyReader, KeepsTheRepliesHeaders) {
    for (const bool bigEndian : {false, true}) {
        const BusMessage error = errorTo(2, "org.freedesktop.DBus.Error.ServiceUnknown");
        BusReplyReader reader({2});
        reader.take(kOk + nameAcquired().encode(bigEndian) + error.encode(bigEndian));
        ASSERT_NE(reader.replyTo(2), nullptr);
        BusMessage expected = error;
        expected.body.clear();   // never kept
        EXPECT_EQ(*reader.replyTo(2), expected);
        EXPECT_EQ(reader.replyTo(1), nullptr);
    }
}

TEST(BusReplyReader, PassesOverALargeBodyWithoutHoldingIt) {
    BusMessage large = nameAcquired();
    large.body = stringBody(":1.4");
    std::string header = large.encode();
    header.resize(header.size() - large.body.size());
    const std::uint32_t bodySize = 100u * 1024 * 1024;
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((bodySize >> (8 * i)) & 0xff);

    BusReplyReader reader({1});
    reader.take(kOk + header);
    const std::string chunk(1024 * 1024, '\0');
    for (std::uint32_t sent = 0; sent < bodySize; sent += chunk.size()) {
        ASSERT_EQ(reader.take(chunk), State::talking);
        ASSERT_LE(reader.held(), BusReplyReader::kMaxFields + 16);
    }
    reader.take(returnTo(1).encode());
    EXPECT_NE(reader.replyTo(1), nullptr) << "the next message is read where the body ends";
}

// The text of a reply that is one string (an accessibility bus's address), in either byte order
// and arriving a byte at a time; nothing for a reply of another shape or a body past the limit.
TEST(BusReplyReader, KeepsTheTextOfAStringReply) {
    const std::string address = "unix:path=/run/user/1000/at-spi/bus,guid=0123";
    BusMessage bigBody = returnTo(2);
    bigBody.body = stringBody(std::string(BusReplyReader::kMaxStringReply, 'a'));
    BusMessage notAString = returnTo(2);
    notAString.signature = "u";
    notAString.body = std::string("\x01\0\0\0", 4);
    BusMessage bigEndian = returnTo(2);
    bigEndian.body = stringBody(address);
    std::reverse(bigEndian.body.begin(), bigEndian.body.begin() + 4);
    BusMessage little = returnTo(2);
    little.body = stringBody(address);
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    } table[] = {
        {"little-endian", little.encode(), address},
        {"big-endian", bigEndian.encode(true), address},
        {"past the limit", bigBody.encode(), std::nullopt},
        {"not a string", notAString.encode(), std::nullopt},
        {"an error", errorTo(2, "org.freedesktop.DBus.Error.Failed").encode(), std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        BusReplyReader reader({2});
        reader.take(kOk);
        for (const char byte : row.bytes) reader.take(std::string_view(&byte, 1));
        ASSERT_NE(reader.replyTo(2), nullptr);
        EXPECT_EQ(reader.stringReplyTo(2), row.text);
        EXPECT_EQ(reader.held(), 0u);
    }
}

TEST(BusMessage, EncodesTheFieldsItHolds) {
    BusMessage hello;
    hello.destination = "org.freedesktop.DBus";
    hello.member = "Hello";
    const std::string bytes = hello.encode();
    // Byte order, type, flags, version; no body; serial 1; 45 bytes of fields, padded to 8.
    EXPECT_EQ(bytes.substr(0, 16), std::string("l\x01\x00\x01\x00\x00\x00\x00\x01\x00\x00\x00\x2d\x00\x00\x00", 16));
    EXPECT_EQ(bytes.substr(16, 14), std::string("\x03\x01s\x00\x05\x00\x00\x00Hello\x00", 14));
    EXPECT_EQ(bytes.size(), 64u);
    hello.member = std::string("He\0llo", 6);
    EXPECT_THROW(hello.encode(), std::invalid_argument);
}

}  // namespace bus_reply_reader_test
}  // namespace
}  // namespace tess
