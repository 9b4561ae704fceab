// The vault's upload of a real 1 GiB file, picked through a document picker, sealed and sent as the
// multipart form to the loopback TLS upload sink (a process of its own), beside a plain libcurl
// upload of the same number of bytes read from the same file without encryption; and how much the
// process grows meanwhile.

#include "bench/support/PlainUpload.h"
#include "tests/support/ProcessMemory.h"
#include "bench/support/UploadService.h"
#include "core/api/APIClient.h"
#include "core/foundation/SecureRandom.h"
#include "core/platform/DocumentPicker.h"
#include "core/vault/VaultUpload.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using tess::BodySource;
using tess::test::residentBytes;

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kFileSize = 1024 * kMiB;

// Samples the process's resident size while alive; `peak()` is the largest seen.
class MemoryWatch {
public:
    MemoryWatch() : thread_([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            peak_ = std::max<std::uint64_t>(peak_, residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    std::uint64_t peak() const { return peak_; }

private:
    std::atomic<std::uint64_t> peak_{0};
    std::jthread thread_;
};

// A real file on disk, made once.
const std::filesystem::path& bigFile() {
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / "tess-bench-vault-1GiB.bin";
        if (!std::filesystem::exists(file) || std::filesystem::file_size(file) != kFileSize) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            std::mt19937_64 generator(42);
            std::vector<std::uint64_t> block(kMiB / 8);
            for (std::uint64_t written = 0; written < kFileSize; written += kMiB) {
                for (auto& word : block) word = generator();
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kMiB));
            }
        }
        return file;
    }();
    return path;
}

// Picks the big file at once, as a user would in the chooser.
class BenchPicker final : public tess::DocumentPicker {
public:
    void pickFile(std::function<void(const std::string&)> onPick, std::function<void()>) override {
        onPick(bigFile().string());
    }
};

struct Loopback {
    tess::bench::UploadService service;
    tess::APIClient client = service.target().client();

    static Loopback& shared() {
        static Loopback loopback;
        return loopback;
    }
};

std::map<std::string, double> bestSeconds;
std::uint64_t vaultGrowth = 0;

void record(const std::string& name, double seconds) {
    auto [it, added] = bestSeconds.emplace(name, seconds);
    if (!added) it->second = std::min(it->second, seconds);
}

void BM_VaultUploadEffect(benchmark::State& state) {
    auto& loopback = Loopback::shared();
    BenchPicker picker;
    const tess::SecureRandom random = tess::SecureRandom::liveValue();
    for (auto _ : state) {
        std::string path;
        picker.pickFile([&](const std::string& picked) { path = picked; }, [] {});
        const std::uint64_t before = residentBytes();
        MemoryWatch watch;
        const auto start = std::chrono::steady_clock::now();
        auto outcome = tess::uploadToVault(path, loopback.client, random, [] {}, {});
        record("vault", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!outcome.ok()) state.SkipWithError(outcome.error().c_str());
        vaultGrowth = std::max(vaultGrowth, watch.peak() > before ? watch.peak() - before : 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    state.counters["rssGrowthMiB"] = static_cast<double>(vaultGrowth) / kMiB;
}

// The file's bytes as they are, then 28 more, so the plain upload carries as many bytes.
BodySource plainFile() {
    auto in = std::make_shared<std::ifstream>(bigFile(), std::ios::binary);
    auto sent = std::make_shared<std::uint64_t>(0);
    BodySource source;
    source.size = kFileSize + 28;
    source.read = [in, sent, total = source.size](std::span<std::uint8_t> out) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), total - *sent));
        if (*sent + count <= kFileSize) {
            in->read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
        } else {
            std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count), 0);
            const auto fromFile = static_cast<std::size_t>(kFileSize > *sent ? kFileSize - *sent : 0);
            in->read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(fromFile));
        }
        *sent += count;
        return count;
    };
    return source;
}

void BM_PlainCurlUpload(benchmark::State& state) {
    const auto& target = Loopback::shared().service.target();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        try {
            tess::bench::requireReceived(tess::bench::plainCurlUpload(target, plainFile()), kFileSize + 28);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
        record("plain", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_PlainCurlUpload)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VaultUploadEffect)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bigFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto vault = bestSeconds.find("vault");
    const auto plain = bestSeconds.find("plain");
    if (vault != bestSeconds.end() && plain != bestSeconds.end()) {
        std::printf("vault upload of 1 GiB: %.3f s, plain libcurl %.3f s, ratio %.2f (goal <= 1.25)\n", vault->second,
                    plain->second, vault->second / plain->second);
    }
    std::printf("resident memory growth during the vault upload: %.1f MiB (goal <= 32)\n",
                static_cast<double>(vaultGrowth) / kMiB);
    std::error_code ignored;
    std::filesystem::remove(bigFile(), ignored);
    return 0;
}
