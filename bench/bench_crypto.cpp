// The note cipher beside its floor on the same bytes in the same run: raw OpenSSL AES-256-GCM
// plus a plain table-driven hexadecimal conversion. Prints cipher/floor ratios from alternating
// pairs at the end.

#include "bench/support/RatioSpread.h"
#include "core/crypto/CryptoEngine.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSizes[] = {1 << 10, 64 << 10, 1 << 20};
constexpr const char* kSecret = "00112233445566778899aabbccddeeff";
constexpr const char* kPassword = "correct horse";

// Note-like text: mostly ASCII with a multi-byte character now and then, cut to `size` bytes at a
// character boundary.
std::string noteText(std::size_t size) {
    static const std::string pattern =
        "Meeting notes \u2014 server rotation at 09:30, keys in the usual place \u2713. ";
    std::string text;
    while (text.size() < size) text += pattern;
    text.resize(size);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    while (text.size() < size) text.push_back('.');
    return text;
}

// --- the floor ---------------------------------------------------------------------------------

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};

const EVP_CIPHER* cipher() {
    static const std::unique_ptr<EVP_CIPHER, CtxFree> c(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    return c.get();
}

std::string floorHexEncode(const std::uint8_t* p, std::size_t n) {
    static const auto pairs = [] {
        constexpr char digits[] = "0123456789abcdef";
        std::array<char, 512> t{};
        for (int b = 0; b < 256; ++b) {
            t[2 * b] = digits[b >> 4];
            t[2 * b + 1] = digits[b & 15];
        }
        return t;
    }();
    std::string out(2 * n, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < n; ++i) std::memcpy(o + 2 * i, &pairs[2 * std::size_t{p[i]}], 2);
    return out;
}

std::vector<std::uint8_t> floorHexDecode(const std::string& hex) {
    static const auto table = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 10; ++i) t['0' + i] = std::int8_t(i);
        for (int i = 0; i < 6; ++i) t['a' + i] = t['A' + i] = std::int8_t(10 + i);
        return t;
    }();
    std::vector<std::uint8_t> out(hex.size() / 2);
    int bad = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = table[static_cast<unsigned char>(hex[2 * i])];
        const int lo = table[static_cast<unsigned char>(hex[2 * i + 1])];
        bad |= hi | lo;
        out[i] = std::uint8_t(hi << 4 | lo);
    }
    if (bad < 0) throw std::runtime_error("bad hex");
    return out;
}

struct RawSealed {
    std::string contentHex;
    std::string ivHex;
};

RawSealed rawSeal(const std::string& text, const std::uint8_t* key) {
    std::array<std::uint8_t, 12> nonce{};
    RAND_bytes(nonce.data(), int(nonce.size()));
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    std::vector<std::uint8_t> out(text.size() + 16);
    int len = 0;
    EVP_EncryptInit_ex2(ctx.get(), cipher(), key, nonce.data(), nullptr);
    EVP_EncryptUpdate(ctx.get(), out.data(), &len, reinterpret_cast<const std::uint8_t*>(text.data()),
                      int(text.size()));
    EVP_EncryptFinal_ex(ctx.get(), out.data() + text.size(), &len);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16, out.data() + text.size());
    return {floorHexEncode(out.data(), out.size()), floorHexEncode(nonce.data(), nonce.size())};
}

std::string rawOpen(const RawSealed& sealed, const std::uint8_t* key) {
    const auto bytes = floorHexDecode(sealed.contentHex);
    const auto nonce = floorHexDecode(sealed.ivHex);
    const std::size_t n = bytes.size() - 16;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    std::string out(n, '\0');
    int len = 0;
    EVP_DecryptInit_ex2(ctx.get(), cipher(), key, nonce.data(), nullptr);
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<std::uint8_t*>(out.data()), &len, bytes.data(), int(n));
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, 16, const_cast<std::uint8_t*>(bytes.data() + n));
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<std::uint8_t*>(out.data()) + n, &len) != 1) {
        throw std::runtime_error("tag");
    }
    return out;
}

const std::uint8_t* fixedKey() {
    static const std::array<std::uint8_t, 32> key = [] {
        std::array<std::uint8_t, 32> k{};
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = std::uint8_t(i * 7 + 1);
        return k;
    }();
    return key.data();
}

// --- benchmarks --------------------------------------------------------------------------------

void BM_EncryptNote(benchmark::State& state) {
    const std::string text = noteText(std::size_t(state.range(0)));
    const auto& engine = tess::CryptoEngine::live();
    for (auto _ : state) benchmark::DoNotOptimize(engine.encryptNote(text, kSecret, kPassword));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_FloorEncrypt(benchmark::State& state) {
    const std::string text = noteText(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rawSeal(text, fixedKey()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecryptNote(benchmark::State& state) {
    const std::string text = noteText(std::size_t(state.range(0)));
    const auto& engine = tess::CryptoEngine::live();
    const auto payload = engine.encryptNote(text, kSecret, kPassword);
    for (auto _ : state) benchmark::DoNotOptimize(engine.decryptNote(payload, kSecret, kPassword));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_FloorDecrypt(benchmark::State& state) {
    const std::string text = noteText(std::size_t(state.range(0)));
    const auto sealed = rawSeal(text, fixedKey());
    if (rawOpen(sealed, fixedKey()) != text) state.SkipWithError("floor round trip failed");
    for (auto _ : state) benchmark::DoNotOptimize(rawOpen(sealed, fixedKey()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (auto size : kSizes) b->Arg(size);
}

BENCHMARK(BM_EncryptNote)->Apply(sizes);
BENCHMARK(BM_FloorEncrypt)->Apply(sizes);
BENCHMARK(BM_DecryptNote)->Apply(sizes);
BENCHMARK(BM_FloorDecrypt)->Apply(sizes);

// The ratio is taken from alternating pairs: a batch of the cipher, then a batch of the floor on
// the same bytes (the order flips every pair), so both see the same moment of a busy machine.
// Prints the median ratio of the pairs and its spread (the middle half of them). A case is judged
// by the top of its middle half, not by its median: a cost that is cheap in some pairs and many
// times the floor in others fails even when its median looks fine.
constexpr int kPairs = 31;
constexpr double kGoal = 1.5;

template <class F>
double secondsFor(int calls, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Ours, class Floor>
bool printPairedRatio(const char* op, std::int64_t size, Ours&& ours, Floor&& floor) {
    // Batches of about two milliseconds of the floor.
    int calls = 1;
    while (secondsFor(calls, floor) < 0.002 && calls < (1 << 20)) calls *= 2;
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        double a = 0;
        double b = 0;
        if (pair % 2 == 0) {
            a = secondsFor(calls, ours);
            b = secondsFor(calls, floor);
        } else {
            b = secondsFor(calls, floor);
            a = secondsFor(calls, ours);
        }
        ratios.push_back(a / b);
    }
    const auto spread = tess::bench::RatioSpread::of(std::move(ratios));
    const bool met = spread.high <= kGoal;
    std::printf("  %-12s %8lld bytes: %.2fx (middle half %.2f-%.2f, %zu pairs) %s\n", op,
                static_cast<long long>(size), spread.median, spread.low, spread.high, spread.pairs,
                met ? "ok" : "FAIL");
    return met;
}

// True when every case's middle half lies within the goal.
bool printRatios() {
    std::printf("\nRatio of the note cipher to raw AES-256-GCM + hex on the same bytes (goal: middle half <= %.1fx):\n",
                kGoal);
    bool met = true;
    const auto& engine = tess::CryptoEngine::live();
    for (auto size : kSizes) {
        const std::string text = noteText(std::size_t(size));
        met &= printPairedRatio(
            "EncryptNote", size, [&] { benchmark::DoNotOptimize(engine.encryptNote(text, kSecret, kPassword)); },
            [&] { benchmark::DoNotOptimize(rawSeal(text, fixedKey())); });
        const auto payload = engine.encryptNote(text, kSecret, kPassword);
        const auto sealed = rawSeal(text, fixedKey());
        met &= printPairedRatio(
            "DecryptNote", size, [&] { benchmark::DoNotOptimize(engine.decryptNote(payload, kSecret, kPassword)); },
            [&] { benchmark::DoNotOptimize(rawOpen(sealed, fixedKey())); });
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const bool met = printRatios();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
