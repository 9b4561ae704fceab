// Vault upload through the client against a plain libcurl upload of the same bytes, both to the
// loopback TLS test service in the same run; and how much the process grows while uploading.

#include "core/api/APIClient.h"
#include "core/api/VaultUploadBody.h"
#include "tests/support/TestService.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using tess::BodySource;
using tess::test::TestPki;
using tess::test::TestService;

constexpr std::uint64_t kMiB = 1ull << 20;

// Resident memory of the process, in bytes.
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

// Pattern bytes made as they are read, watching the process's memory as it goes.
struct PatternSource {
    std::shared_ptr<std::vector<std::uint8_t>> pattern = [] {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(kMiB);
        for (std::size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<std::uint8_t>(i * 31 % 251);
        return bytes;
    }();
    std::shared_ptr<std::uint64_t> offset = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<std::uint64_t> peak = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<std::uint64_t> reads = std::make_shared<std::uint64_t>(0);

    BodySource source(std::uint64_t size) const {
        BodySource body;
        body.size = size;
        body.read = [size, pattern = pattern, offset = offset, peak = peak, reads = reads](std::span<std::uint8_t> out) {
            std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size - *offset));
            std::size_t done = 0;
            while (done < count) {
                std::size_t at = static_cast<std::size_t>((*offset + done) % kMiB);
                std::size_t piece = std::min(count - done, pattern->size() - at);
                std::memcpy(out.data() + done, pattern->data() + at, piece);
                done += piece;
            }
            *offset += count;
            if ((++*reads & 63) == 0) *peak = std::max(*peak, residentBytes());
            return count;
        };
        return body;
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

void record(const std::string& name, double seconds) {
    auto [it, added] = bestSeconds.emplace(name, seconds);
    if (!added) it->second = std::min(it->second, seconds);
}

void BM_VaultUpload(benchmark::State& state) {
    auto& loopback = Loopback::shared();
    const std::uint64_t size = static_cast<std::uint64_t>(state.range(0)) * kMiB;
    std::uint64_t growth = 0;
    for (auto _ : state) {
        PatternSource file;
        const std::uint64_t before = residentBytes();
        auto start = std::chrono::steady_clock::now();
        auto reply = loopback.client.vaultUpload("00112233445566778899aabbccddeeff", "00112233445566778899aabb",
                                                 "big.bin", file.source(size), {});
        record("client/" + std::to_string(state.range(0)),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(reply);
        growth = std::max(growth, *file.peak > before ? *file.peak - before : 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["rssGrowthMiB"] = static_cast<double>(growth) / kMiB;
}

struct PlainUpload {
    BodySource body;
};

std::size_t readPlain(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<PlainUpload*>(user);
    return upload->body.read(std::span(reinterpret_cast<std::uint8_t*>(buffer), size * count));
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The floor: libcurl with its defaults sending the same multipart bytes to the same service.
void BM_PlainCurlUpload(benchmark::State& state) {
    auto& loopback = Loopback::shared();
    const std::uint64_t size = static_cast<std::uint64_t>(state.range(0)) * kMiB;
    const std::string rootFile = TestPki::shared().rsa().rootFile.string();
    for (auto _ : state) {
        PatternSource file;
        const std::string boundary = tess::makeBoundary();
        PlainUpload upload{tess::vaultUploadBody(boundary, "00112233445566778899aabbccddeeff",
                                                 "00112233445566778899aabb", "big.bin", file.source(size))};
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
        curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: multipart/form-data; boundary=" + boundary).c_str());
        headers = curl_slist_append(headers, "Expect:");
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownedHeaders(headers, &curl_slist_free_all);
        const std::string url = loopback.service.origin() + "/plain";
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_CAINFO, rootFile.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload.body.size));
        curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &readPlain);
        curl_easy_setopt(easy.get(), CURLOPT_READDATA, &upload);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
        auto start = std::chrono::steady_clock::now();
        CURLcode code = curl_easy_perform(easy.get());
        record("plain/" + std::to_string(state.range(0)),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (code != CURLE_OK) state.SkipWithError(curl_easy_strerror(code));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_PlainCurlUpload)->Arg(64)->Arg(256)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VaultUpload)->Arg(64)->Arg(256)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* size : {"64", "256"}) {
        auto client = bestSeconds.find(std::string("client/") + size);
        auto plain = bestSeconds.find(std::string("plain/") + size);
        if (client != bestSeconds.end() && plain != bestSeconds.end()) {
            std::printf("vault upload %s MiB: client %.3f s, plain libcurl %.3f s, ratio %.2f (goal <= 1.25)\n", size,
                        client->second, plain->second, client->second / plain->second);
        }
    }
    return 0;
}
