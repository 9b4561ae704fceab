// A stream's event feed with lines of any length, up to past the cap on one line. The input is a
// list of parts: a control byte below 0xF8 takes that many (mod 64, plus one) bytes as they are;
// from 0xF8 on it makes a run of (c - 0xF7) x 256 KiB of the next byte, line breaks excepted.
// The first byte chooses the size of the pieces the feed arrives in. The splitter must give the
// lines a plain split gives, each line beyond the cap reported in its place instead, and read on
// after it; nothing it gives, and no event's data, is ever longer than the cap, and an event with
// such a line gives nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/crypto/CryptoEngine.h"
#include "core/streams/SseEventAssembler.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/StreamEventDispatch.h"

namespace {

using tess::SseLineSplitter;

constexpr std::size_t kCap = SseLineSplitter::kMaxLineLength;
constexpr std::size_t kRun = 256 * 1024;
constexpr std::size_t kMaxFeed = 3 * kCap;
constexpr std::size_t kPieceSizes[] = {1, 7, 16, 4096, 65536};
const std::string kKey = "fedcba9876543210fedcba9876543210";
// Stands for a line beyond the cap where the lines are compared: a line never holds a break.
constexpr std::string_view kOverlong = "\n";

std::string expand(std::string_view input) {
    std::string feed;
    std::size_t at = 0;
    while (at < input.size() && feed.size() < kMaxFeed) {
        const auto control = static_cast<unsigned char>(input[at++]);
        if (control < 0xF8) {
            const std::size_t count = control % 64 + 1;
            feed.append(input.substr(at, count));
            at += count;
            continue;
        }
        char filler = at < input.size() ? input[at++] : 'a';
        if (filler == '\r' || filler == '\n') filler = 'a';
        feed.append((control - 0xF7) * kRun, filler);
    }
    return feed;
}

// The lines a plain split of the whole feed gives, and what is left unfinished.
std::pair<std::vector<std::string_view>, std::string_view> plainSplit(std::string_view feed) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < feed.size(); ++i) {
        if (feed[i] != '\r' && feed[i] != '\n') continue;
        lines.push_back(feed.substr(start, i - start));
        if (feed[i] == '\r' && i + 1 < feed.size() && feed[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return {lines, feed.substr(start)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string feed = expand(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // Long feeds come in larger pieces, as they do from the network; small ones in any.
    const std::size_t pieceSize = kPieceSizes[data[0] % std::size(kPieceSizes)] * (feed.size() > kRun ? 1024 : 1);

    // What the splitter should give: every line, and in place of each one beyond the cap (the
    // unfinished last one too) the report of it.
    const auto [plain, unfinished] = plainSplit(feed);
    std::vector<std::string_view> expected;
    for (const std::string_view line : plain) expected.push_back(line.size() > kCap ? kOverlong : line);
    if (unfinished.size() > kCap) expected.push_back(kOverlong);

    SseLineSplitter splitter;
    tess::SseEventAssembler assembler;
    std::vector<std::string> given;
    bool dropping = false;  // inside an event with a line beyond the cap
    for (std::size_t at = 0; at < feed.size(); at += pieceSize) {
        const auto fed = splitter.feed(
            std::string_view(feed).substr(at, pieceSize),
            [&](auto&& line) {
                if (line.size() > kCap) std::abort();
                given.emplace_back(line);
                const bool ends = line.empty();
                const auto event = assembler.line(std::forward<decltype(line)>(line));
                if (event && dropping) std::abort();
                if (ends) dropping = false;
                if (!event) return true;
                if (event->data.size() > kCap) std::abort();
                const auto outcome = tess::dispatchStreamEvent(*event, kKey, tess::CryptoEngine::live());
                if (const auto* message = std::get_if<tess::StreamMessage>(&outcome)) {
                    if (message->id != event->id.value_or(message->seq)) std::abort();
                }
                return true;
            },
            [&] {
                given.emplace_back(kOverlong);
                assembler.dropEvent();
                dropping = true;
            });
        if (fed != SseLineSplitter::Fed::taken) std::abort();
    }
    if (given.size() != expected.size() || !std::equal(given.begin(), given.end(), expected.begin())) std::abort();
    return 0;
}
