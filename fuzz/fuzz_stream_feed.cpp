// A stream's event feed: the first byte sets the size of the pieces the bytes arrive in, the rest
// is the feed. Every piece size must give the same lines; every event dispatches without a crash,
// and a message it delivers carries the event's id or its seq.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/CryptoEngine.h"
#include "core/streams/SseEventAssembler.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/StreamEventDispatch.h"

namespace {

const std::string kKey = "fedcba9876543210fedcba9876543210";

std::vector<std::string> linesOf(std::string_view feed, std::size_t pieceSize) {
    tess::SseLineSplitter splitter;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < feed.size(); i += pieceSize) {
        splitter.feed(
            feed.substr(i, pieceSize),
            [&](std::string_view line) {
                lines.emplace_back(line);
                return true;
            },
            [] {});  // the caps have their own target
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pieceSize = 1 + data[0] % 16;
    const std::string_view feed(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = linesOf(feed, pieceSize);
    if (lines != linesOf(feed, feed.size() + 1)) std::abort();

    tess::SseEventAssembler assembler;
    for (const std::string& line : lines) {
        const auto event = assembler.line(line);
        if (!event) continue;
        const auto outcome = tess::dispatchStreamEvent(*event, kKey, tess::CryptoEngine::live());
        if (const auto* message = std::get_if<tess::StreamMessage>(&outcome)) {
            if (event->id && message->id != *event->id) std::abort();
            if (!event->id && message->id != message->seq) std::abort();
        }
    }
    return 0;
}
