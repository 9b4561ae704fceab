// Vault upload through the client against a plain libcurl upload of the same multipart bytes, both
// to the loopback TLS upload sink running in a process of its own.
//
// Time: alternating pairs (client then plain, plain then client, ...) at each size; prints the
// median client/plain ratio and the middle half of the ratios. Memory: each upload once in a
// fresh process per size; prints that process's peak resident size and how much of it came
// while uploading. Every upload must answer 200 with the whole file received, or the run fails.
//
//   bench_api [--largest=<MiB>]     memory sizes up to this one (default 1024)
//   bench_api upload-once <client|plain> <MiB> <origin> <root PEM file> <pin>
//                                   (the fresh process: prints "<peak bytes> <bytes at start>")

#include "bench/support/PlainUpload.h"
#include "tests/support/ProcessMemory.h"
#include "bench/support/RatioSpread.h"
#include "bench/support/UploadService.h"
#include "bench/support/UploadTarget.h"
#include "core/api/APIClient.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tess::BodySource;
using tess::bench::UploadTarget;

constexpr std::uint64_t kMiB = 1ull << 20;

struct TimedSize {
    std::uint64_t mib;
    int pairs;
};
constexpr TimedSize kTimedSizes[] = {{64, 9}, {256, 5}};
constexpr std::uint64_t kMemorySizes[] = {1, 64, 256, 1024};

// `size` pattern bytes, made as they are read.
BodySource patternFile(std::uint64_t size) {
    static const std::vector<std::uint8_t> pattern = [] {
        std::vector<std::uint8_t> bytes(kMiB);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 % 251);
        return bytes;
    }();
    auto offset = std::make_shared<std::uint64_t>(0);
    BodySource body;
    body.size = size;
    body.read = [size, offset](std::span<std::uint8_t> out) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size - *offset));
        std::size_t done = 0;
        while (done < count) {
            const auto at = static_cast<std::size_t>((*offset + done) % kMiB);
            const std::size_t piece = std::min(count - done, pattern.size() - at);
            std::memcpy(out.data() + done, pattern.data() + at, piece);
            done += piece;
        }
        *offset += count;
        return count;
    };
    return body;
}

enum class Way { client, plain };

// One upload of `size` bytes the chosen way; throws unless the sink took the whole file.
void uploadOnce(Way way, const UploadTarget& target, const tess::APIClient& client, std::uint64_t size) {
    const auto reply = way == Way::client
                           ? client.vaultUpload(tess::bench::kFormTokenId, tess::bench::kFormNonce,
                                                tess::bench::kFormFileName, patternFile(size), {})
                           : tess::bench::plainCurlUpload(target, patternFile(size));
    tess::bench::requireReceived(reply, size);
}

double secondsFor(Way way, const UploadTarget& target, const tess::APIClient& client, std::uint64_t size) {
    const auto start = std::chrono::steady_clock::now();
    uploadOnce(way, target, client, size);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printPairs(const UploadTarget& target) {
    const tess::APIClient client = target.client();
    uploadOnce(Way::client, target, client, kMiB);   // both ways connected once before timing
    uploadOnce(Way::plain, target, client, kMiB);
    std::printf("Vault upload, client / plain libcurl, alternating pairs (goal <= 1.25):\n");
    for (const auto& timed : kTimedSizes) {
        const std::uint64_t size = timed.mib * kMiB;
        std::vector<double> ratios;
        std::vector<double> clientSeconds;
        std::vector<double> plainSeconds;
        for (int pair = 0; pair < timed.pairs; ++pair) {
            double ours = 0;
            double plain = 0;
            if (pair % 2 == 0) {
                ours = secondsFor(Way::client, target, client, size);
                plain = secondsFor(Way::plain, target, client, size);
            } else {
                plain = secondsFor(Way::plain, target, client, size);
                ours = secondsFor(Way::client, target, client, size);
            }
            ratios.push_back(ours / plain);
            clientSeconds.push_back(ours);
            plainSeconds.push_back(plain);
        }
        const auto spread = tess::bench::RatioSpread::of(ratios);
        std::printf("  %5llu MiB: %.2fx (middle half %.2f-%.2f, %zu pairs); median client %.3f s, plain %.3f s\n",
                    static_cast<unsigned long long>(timed.mib), spread.median, spread.low, spread.high, spread.pairs,
                    median(clientSeconds), median(plainSeconds));
        std::fflush(stdout);
    }
}

struct Footprint {
    std::uint64_t peak = 0;
    std::uint64_t atStart = 0;
};

// Runs one upload in a fresh copy of this program and reads back its memory.
Footprint freshProcessFootprint(Way way, const UploadTarget& target, std::uint64_t mib) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    tess::test::ChildProcess child({self, "upload-once", way == Way::client ? "client" : "plain", std::to_string(mib),
                                    target.origin, target.rootFile, target.pin});
    std::istringstream line(child.hear());
    Footprint footprint;
    line >> footprint.peak >> footprint.atStart;
    const int status = child.exitStatus();
    if (status != 0 || !line) {
        throw std::runtime_error("the fresh process for " + std::to_string(mib) + " MiB failed (exit status " +
                                 std::to_string(status) + ")");
    }
    return footprint;
}

void printMemory(const UploadTarget& target, std::uint64_t largest) {
    std::printf("Peak resident size of a fresh process making one upload (growth while uploading):\n");
    for (const std::uint64_t mib : kMemorySizes) {
        if (mib > largest) break;
        const auto ours = freshProcessFootprint(Way::client, target, mib);
        const auto plain = freshProcessFootprint(Way::plain, target, mib);
        const auto inMiB = [](std::uint64_t bytes) { return static_cast<double>(bytes) / kMiB; };
        const auto growth = [&](const Footprint& f) { return inMiB(f.peak > f.atStart ? f.peak - f.atStart : 0); };
        std::printf("  %5llu MiB: client %.1f MiB (+%.1f), plain libcurl %.1f MiB (+%.1f)\n",
                    static_cast<unsigned long long>(mib), inMiB(ours.peak), growth(ours), inMiB(plain.peak),
                    growth(plain));
        std::fflush(stdout);
    }
}

int uploadOnceHere(char* argv[]) {
    const std::string_view way = argv[0];
    if (way != "client" && way != "plain") throw std::invalid_argument("upload-once: client or plain");
    const UploadTarget target{argv[2], argv[3], argv[4]};
    const tess::APIClient client = target.client();
    const std::uint64_t size = std::stoull(argv[1]) * kMiB;
    patternFile(0);
    const std::uint64_t atStart = tess::test::residentBytes();
    uploadOnce(way == "client" ? Way::client : Way::plain, target, client, size);
    std::printf("%llu %llu\n", static_cast<unsigned long long>(tess::test::peakResidentBytes()),
                static_cast<unsigned long long>(atStart));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    try {
        if (argc == 7 && std::string_view(argv[1]) == "upload-once") return uploadOnceHere(argv + 2);
        std::uint64_t largest = kMemorySizes[std::size(kMemorySizes) - 1];
        if (argc == 2 && std::string_view(argv[1]).starts_with("--largest=")) {
            largest = std::stoull(argv[1] + std::strlen("--largest="));
        } else if (argc != 1) {
            std::fputs("usage: bench_api [--largest=<MiB>]\n", stderr);
            return 2;
        }
        const tess::bench::UploadService service;
        printPairs(service.target());
        printMemory(service.target(), largest);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_api: %s\n", error.what());
        return 1;
    }
}
