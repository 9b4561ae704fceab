// What a message bus sends a client, as another process on the machine may send it: the first
// byte sets the size of the pieces the bytes arrive in, the rest is what the bus sent. Every piece
// size must give the same state and replies, the reader never holds more than one line or one
// header, and a reply written with the same bytes as its error name reads back as it was written.
// The same bytes as the messages a relay passes on: every piece size gives the same messages, each
// passed on unchanged and in order, and no more than one message up to the stream's limit is held.
// Each message's body, written again with one unique name for another, reads back as it was when
// the other name is written back (where the body did not hold that other name already).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"
#include "core/platform/bus/BusReplyReader.h"

namespace {

using tess::BusMessage;
using tess::BusMessageStream;
using tess::BusReplyReader;

constexpr std::size_t kMostHeld = BusReplyReader::kMaxFields + 16;
// Small enough for the fuzzer's inputs to pass.
constexpr std::uint64_t kStreamLimit = 1024;

struct Read {
    BusReplyReader::State state;
    std::vector<BusMessage> replies;
};

Read read(std::string_view bytes, std::size_t pieceSize) {
    BusReplyReader reader({1, 2});
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        reader.take(bytes.substr(at, pieceSize));
        if (reader.held() > kMostHeld) std::abort();
    }
    return Read{reader.state(), reader.replies()};
}

struct Streamed {
    BusMessageStream::State state;
    std::vector<BusMessage> headers;
    std::string passed;   // every message's bytes, in order
};

void checkRenaming(const BusMessageStream::Message& message) {
    constexpr std::string_view kFrom = ":1.42";
    constexpr std::string_view kTo = ":1.1337";
    const std::string_view body = std::string_view(message.bytes).substr(message.bodyAt);
    const auto there = tess::BusHeader::renamedBody(body, message.header.signature, message.bigEndian, kFrom, kTo);
    if (!there) return;
    const auto back = tess::BusHeader::renamedBody(*there, message.header.signature, message.bigEndian, kTo, kFrom);
    if (!back) std::abort();
    if (body.find(kTo) == std::string_view::npos && *back != body) std::abort();
}

Streamed stream(std::string_view bytes, std::size_t pieceSize, std::uint64_t limit = kStreamLimit) {
    BusMessageStream messages(limit);
    Streamed out{BusMessageStream::State::reading, {}, {}};
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        out.state = messages.take(bytes.substr(at, pieceSize));
        if (messages.held() > limit) std::abort();
        while (auto message = messages.next()) {
            if (!message->header.body.empty() || message->bodyAt > message->bytes.size()) std::abort();
            checkRenaming(*message);
            out.headers.push_back(message->header);
            out.passed += message->bytes;
        }
    }
    return out;
}

void checkStream(std::string_view bytes, std::size_t pieceSize) {
    const Streamed inPieces = stream(bytes, pieceSize);
    const Streamed atOnce = stream(bytes, bytes.size() + 1);
    if (inPieces.state != atOnce.state || inPieces.headers != atOnce.headers || inPieces.passed != atOnce.passed) std::abort();
    if (bytes.substr(0, atOnce.passed.size()) != atOnce.passed) std::abort();
}

void roundTrip(std::string_view bytes, std::size_t pieceSize) {
    BusMessage reply;
    reply.type = BusMessage::Type::error;
    reply.serial = 3;
    reply.replySerial = bytes.size() % 2 + 1;
    for (const char c : bytes.substr(0, 4096)) {
        if (c != '\0') reply.errorName += c;
    }
    reply.sender = "org.freedesktop.DBus";
    reply.body = std::string(bytes.substr(0, 64));
    for (const bool bigEndian : {false, true}) {
        const Read back = read("OK 0123456789abcdef0123456789abcdef\r\n" + reply.encode(bigEndian), pieceSize);
        BusMessage expected = reply;
        expected.body.clear();
        if (back.state != BusReplyReader::State::talking || back.replies.size() != 1 || back.replies[0] != expected) std::abort();
        const std::string encoded = reply.encode(bigEndian);
        const Streamed passed = stream(encoded, pieceSize, tess::BusHeader::kMaxMessage);
        if (passed.state != BusMessageStream::State::reading || passed.headers.size() != 1 || passed.headers[0] != expected ||
            passed.passed != encoded) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pieceSize = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Read inPieces = read(bytes, pieceSize);
    const Read atOnce = read(bytes, bytes.size() + 1);
    if (inPieces.state != atOnce.state || inPieces.replies != atOnce.replies) std::abort();
    for (const BusMessage& reply : atOnce.replies) {
        if (reply.type != BusMessage::Type::methodReturn && reply.type != BusMessage::Type::error) std::abort();
        if (reply.replySerial != 1u && reply.replySerial != 2u) std::abort();
        if (!reply.body.empty()) std::abort();
    }
    checkStream(bytes, pieceSize);
    roundTrip(bytes, pieceSize);
    return 0;
}
