// The stream screen's cost per received message, from the feed's bytes to the reduced state:
// line splitting, event assembly, decryption and insertion, into a state already holding 100 and
// 100,000 messages, in order and with one in ten arriving one place late. Rounds alternate
// between the two sizes; the median of the per-round ratios is printed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include "core/crypto/CryptoEngine.h"
#include "core/foundation/NumberText.h"
#include "core/store/Dependencies.h"
#include "core/streams/SseEventAssembler.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/StreamEventDispatch.h"
#include "core/streams/StreamWatchFeature.h"

namespace {

using tess::StreamWatchFeature;
using Clock = std::chrono::steady_clock;

const std::string kToken = std::string(32, '0') + "fedcba9876543210fedcba9876543210";
const std::string kKey = kToken.substr(32);
constexpr int kPerRound = 400;
constexpr int kRounds = 15;

std::string text64(int n) {
    std::string t = "message " + tess::formatInteger(n) + " ";
    t.resize(64, 'x');
    return t;
}

// Pre-encrypted feed bytes for seqs after `from`, in order or with every tenth one place late.
std::vector<std::string> feedPieces(std::int64_t from, int count, bool oneLate) {
    std::vector<std::int64_t> seqs;
    for (int i = 0; i < count; ++i) seqs.push_back(from + 1 + i);
    if (oneLate) {
        for (std::size_t i = 9; i < seqs.size(); i += 10) std::swap(seqs[i - 1], seqs[i]);
    }
    std::vector<std::string> pieces;
    for (std::int64_t seq : seqs) {
        const tess::EncryptedPayload p = tess::CryptoEngine::live().encryptNote(text64(static_cast<int>(seq)), kKey, {});
        pieces.push_back("id: " + tess::formatInteger(seq) + "\ndata: {\"enc\":\"" + p.encryptedContent + "\",\"iv\":\"" +
                         p.iv + "\",\"seq\":" + tess::formatInteger(seq) + "}\n\n");
    }
    return pieces;
}

StreamWatchFeature::State filled(int count) {
    StreamWatchFeature::State state(kToken, std::nullopt);
    for (int i = 1; i <= count; ++i) state.insertMessage(tess::StreamMessage{i, i, text64(i), std::nullopt});
    return state;
}

// Seconds per message for one round.
double round(StreamWatchFeature::State state, std::size_t held, const std::vector<std::string>& pieces, const tess::Dependencies& deps) {
    const tess::CryptoEngine& crypto = deps.get<tess::CryptoEngine>();
    tess::SseLineSplitter splitter;
    tess::SseEventAssembler assembler;
    const auto start = Clock::now();
    for (const std::string& piece : pieces) {
        splitter.feed(
            piece,
            [&](std::string_view line) {
                if (auto event = assembler.line(line)) {
                    auto outcome = tess::dispatchStreamEvent(*event, kKey, crypto);
                    if (auto* m = std::get_if<tess::StreamMessage>(&outcome)) {
                        (void)StreamWatchFeature::reduce(state, StreamWatchFeature::SseMessageReceived{std::move(*m)},
                                                         deps);
                    }
                }
                return true;
            },
            [&] { assembler.dropEvent(); });
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (state.messages->size() != held + pieces.size()) {
        std::fputs("messages were lost\n", stderr);
        std::exit(1);
    }
    return seconds / static_cast<double>(pieces.size());
}

// Bytes the allocator has handed out: its arenas' chunks and the blocks it mapped on its own
// (a large list's storage is one of those).
long long allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    tess::Dependencies deps = tess::Dependencies::live();
    deps.set(tess::CryptoEngine::live());

    // Bytes the allocator hands out while the list fills, per message held.
    const long long before = allocatedBytes();
    StreamWatchFeature::State large = filled(100000);
    const long long perMessage = (allocatedBytes() - before) / 100000;
    const StreamWatchFeature::State small = filled(100);

    for (bool oneLate : {false, true}) {
        const auto smallFeed = feedPieces(100, kPerRound, oneLate);
        const auto largeFeed = feedPieces(100000, kPerRound, oneLate);
        std::vector<double> smallCosts, largeCosts, ratios;
        for (int r = 0; r < kRounds; ++r) {
            // Copies are made outside the measured part, with the room a list grown in place has
            // (a copy holds exactly its size, so its first insertion would move the whole list).
            StreamWatchFeature::State a = small;
            StreamWatchFeature::State b = large;
            a.messages.mutate().reserve(100 + kPerRound);
            b.messages.mutate().reserve(100000 + kPerRound);
            const double costSmall = round(std::move(a), 100, smallFeed, deps);
            const double costLarge = round(std::move(b), 100000, largeFeed, deps);
            smallCosts.push_back(costSmall);
            largeCosts.push_back(costLarge);
            ratios.push_back(costLarge / costSmall);
        }
        std::printf("%s: per message %.2f us at 100, %.2f us at 100,000; ratio %.2f (goal <= 1.5)\n",
                    oneLate ? "one in ten late" : "in order", median(smallCosts) * 1e6, median(largeCosts) * 1e6,
                    median(ratios));
    }
    std::printf("memory per held message: %lld bytes (64-byte texts)\n", perMessage);
    return 0;
}
