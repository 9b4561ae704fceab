// The vault's upload of a real 1 GiB file, picked through a document picker, sealed and sent as the
// multipart form to the loopback TLS test service, beside a plain libcurl upload of the same number
// of bytes read from the same file without encryption; and how much the process grows meanwhile.

#include "core/api/APIClient.h"
#include "core/api/VaultUploadBody.h"
#include "core/foundation/SecureRandom.h"
#include "core/platform/DocumentPicker.h"
#include "core/vault/VaultUpload.h"
#include "tests/support/TestService.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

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
using tess::test::TestPki;
using tess::test::TestService;

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kFileSize = 1024 * kMiB;

std::uint64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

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
    TestService service;
    std::shared_ptr<tess::PinnedSession> session = std::make_shared<tess::PinnedSession>(
        "localhost", std::vector<std::string>{TestPki::shared().rsa().leafSpki}, TestPki::shared().rsa().rootPem);
    tess::APIClient client = tess::APIClient::makeLive(service.origin(), session);

    Loopback() {
        service.setKeepLimit(0);
        service.reply("POST", "/api/vault/upload", tess::test::ScriptedReply::json(200, R"({"shareUrl":"s"})"));
        service.reply("POST", "/plain", tess::test::ScriptedReply::json(200, R"({"shareUrl":"s"})"));
    }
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

std::size_t readPlain(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<BodySource*>(user);
    return body->read(std::span(reinterpret_cast<std::uint8_t*>(buffer), size * count));
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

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
    auto& loopback = Loopback::shared();
    const std::string rootFile = TestPki::shared().rsa().rootFile.string();
    for (auto _ : state) {
        const std::string boundary = tess::makeBoundary();
        BodySource body = tess::vaultUploadBody(boundary, "00112233445566778899aabbccddeeff",
                                                "00112233445566778899aabb", "big.bin", plainFile());
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
        curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: multipart/form-data; boundary=" + boundary).c_str());
        headers = curl_slist_append(headers, "Expect:");
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownedHeaders(headers, &curl_slist_free_all);
        const std::string url = loopback.service.origin() + "/plain";
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_CAINFO, rootFile.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size));
        curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &readPlain);
        curl_easy_setopt(easy.get(), CURLOPT_READDATA, &body);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
        const auto start = std::chrono::steady_clock::now();
        const CURLcode code = curl_easy_perform(easy.get());
        record("plain", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (code != CURLE_OK) state.SkipWithError(curl_easy_strerror(code));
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
