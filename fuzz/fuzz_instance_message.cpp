// The instance gate's messages, as another local process may send them: the first byte sets the
// size of the pieces the bytes arrive in, the rest is what the peer wrote before closing. Every
// piece size must give the same verdict, a message is exactly what its frame announced and never
// beyond the limit, and whatever the gate frames reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/platform/InstanceMessageReader.h"

namespace {

using tess::InstanceMessageReader;

struct Read {
    InstanceMessageReader::State state;
    std::string message;
};

Read read(std::string_view bytes, std::size_t pieceSize) {
    InstanceMessageReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        const auto state = reader.take(bytes.substr(at, pieceSize));
        if (state != InstanceMessageReader::State::reading && state != reader.take({})) std::abort();
    }
    const auto state = reader.finish();
    return Read{state, std::string(reader.message())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pieceSize = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Read inPieces = read(bytes, pieceSize);
    const Read atOnce = read(bytes, bytes.size() + 1);
    if (inPieces.state != atOnce.state || inPieces.message != atOnce.message) std::abort();
    if (atOnce.state == InstanceMessageReader::State::whole) {
        if (atOnce.message.size() > InstanceMessageReader::kMaxMessage) std::abort();
        if (InstanceMessageReader::frame(atOnce.message) != bytes) std::abort();
    } else if (!atOnce.message.empty()) {
        std::abort();
    }

    // The bytes as a message of their own.
    const Read framed = read(InstanceMessageReader::frame(bytes), pieceSize);
    const bool fits = bytes.size() <= InstanceMessageReader::kMaxMessage;
    if (fits != (framed.state == InstanceMessageReader::State::whole)) std::abort();
    if (fits && framed.message != bytes) std::abort();
    return 0;
}
