#include "core/crypto/CryptoEngine.h"

#include "core/crypto/AesGcmError.h"
#include "core/crypto/CryptoError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace tess {
namespace {
namespace crypto_engine_test {

// Fixed inputs of the known-answer vectors, computed once with an independent AES-GCM
// implementation (Python's `cryptography` package) and pinned here.
constexpr const char* kSecret = "00112233445566778899aabbccddeeff";
constexpr const char* kPassword = "correct horse";
constexpr const char* kNonceHex = "a0a1a2a3a4a5a6a7a8a9aaab";
const std::string kPlaintext = "Hello, Tessarin! \u2713 \U0001F5DD";
constexpr const char* kSealedWithPassword =
    "eae6a9f5053982621790a5cb6419540349c65e84d2040e741a6800a0f9d1a13ed773d1a69bd3fe797b";
constexpr const char* kSealedWithoutPassword =
    "5763784dcaf3ee86d899018b9e672d63c9454fbe2a7b95141ce6e67a3e53839d01f734e9c23bde7487";
constexpr const char* kEmptySealedWithPassword = "5c7582ac172f1db59b1c08a751845601";
constexpr const char* kEmptySealedWithoutPassword = "c8c844111d0e18d4ffe11fc44f87f334";
// Bytes ff fe 6f 6b (not UTF-8) sealed under the secret with no password.
constexpr const char* kSealedNonUtf8 = "e0f87b4a56d675515e59381fe99a956c305e5180";
// "x" sealed under an empty secret and no password: the key is SHA-256 of no bytes.
constexpr const char* kSealedUnderEmptySecret = "5cff9a6ff87e79d506deb20bb5546e0af9";

// A random source that repeats the given bytes, so nonces and token pairs are predictable.
SecureRandom repeating(std::vector<std::uint8_t> pattern) {
    return SecureRandom{[pattern](std::span<std::uint8_t> out) {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = pattern[i % pattern.size()];
        return true;
    }};
}

SecureRandom failing() {
    return SecureRandom{[](std::span<std::uint8_t>) { return false; }};
}

CryptoEngine fixedNonceEngine() {
    std::vector<std::uint8_t> nonce;
    for (std::uint8_t b = 0xa0; b < 0xac; ++b) nonce.push_back(b);
    return CryptoEngine::withRandom(repeating(nonce));
}

using Outcome = std::variant<std::string, CryptoError, AesGcmError>;

template <class F>
Outcome attempt(F&& f) {
    try {
        return Outcome(std::in_place_index<0>, f());
    } catch (const CryptoError& e) {
        return e;
    } catch (const AesGcmError& e) {
        return e;
    }
}

bool isLowerHex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

TEST(CryptoEngine, KnownAnswerVectors) {
    const auto engine = fixedNonceEngine();
    struct Row {
        std::string plaintext;
        std::optional<std::string_view> password;
        const char* sealed;
    };
    const Row rows[] = {
        {kPlaintext, kPassword, kSealedWithPassword},
        {kPlaintext, std::nullopt, kSealedWithoutPassword},
        {kPlaintext, "", kSealedWithoutPassword},  // an empty password is no password
        {"", kPassword, kEmptySealedWithPassword},
        {"", std::nullopt, kEmptySealedWithoutPassword},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sealed);
        const auto payload = engine.encryptNote(row.plaintext, kSecret, row.password);
        EXPECT_EQ(payload.encryptedContent, row.sealed);
        EXPECT_EQ(payload.iv, kNonceHex);
        EXPECT_EQ(CryptoEngine::live().decryptNote({row.sealed, kNonceHex}, kSecret, row.password), row.plaintext);
        EXPECT_EQ(CryptoEngine::live().decryptNote({upper(row.sealed), upper(kNonceHex)}, kSecret, row.password),
                  row.plaintext);
    }
    EXPECT_EQ(CryptoEngine::live().decryptPayload({kSealedWithoutPassword, kNonceHex}, kSecret), kPlaintext);
    EXPECT_EQ(CryptoEngine::live().decryptPayload({kSealedUnderEmptySecret, kNonceHex}, ""), "x");
    EXPECT_EQ(fixedNonceEngine().encryptNote("x", "", std::nullopt).encryptedContent, kSealedUnderEmptySecret);
}

TEST(CryptoEngine, RoundTrips) {
    const auto& engine = CryptoEngine::live();
    const std::string secret = engine.generateTokenPair().secret;
    const std::string large(64 * 1024, 'a');
    // Sealed in pieces: a text over several pieces, with no two pieces alike, must come back whole.
    std::string varied(3 * 16 * 1024 + 5, '\0');
    for (std::size_t i = 0; i < varied.size(); ++i) varied[i] = char(' ' + (i * 7 + i / 997) % 95);
    struct Row {
        std::string plaintext;
        std::optional<std::string_view> password;
    };
    const Row rows[] = {
        {"", std::nullopt},      {"", ""},           {"", "pw"},
        {"hi", std::nullopt},    {"hi", ""},         {"hi", "pässwörd \u2014 ok"},
        {kPlaintext, "pw"},      {std::string("a\0b", 3), std::nullopt},
        {large, "pw"},           {varied, "pw"},     {varied.substr(0, 16 * 1024), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plaintext.size());
        const auto payload = engine.encryptNote(row.plaintext, secret, row.password);
        EXPECT_EQ(payload.encryptedContent.size(), 2 * (row.plaintext.size() + 16));
        EXPECT_EQ(payload.iv.size(), 24u);
        EXPECT_TRUE(isLowerHex(payload.encryptedContent));
        EXPECT_TRUE(isLowerHex(payload.iv));
        EXPECT_EQ(engine.decryptNote(payload, secret, row.password), row.plaintext);
        if (!row.password || row.password->empty()) {
            EXPECT_EQ(engine.decryptPayload(payload, secret), row.plaintext);
        }
    }
    const auto first = engine.encryptNote("same", secret, std::nullopt);
    const auto second = engine.encryptNote("same", secret, std::nullopt);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.encryptedContent, second.encryptedContent);
}

TEST(CryptoEngine, DecryptionFailuresInOrder) {
    const auto& engine = CryptoEngine::live();
    const std::string sealed = kSealedWithPassword;
    const std::string tampered = "f" + sealed.substr(1);
    struct Row {
        const char* name;
        EncryptedPayload payload;
        std::string secret;
        std::optional<std::string_view> password;
        Outcome expected;
    };
    const Row rows[] = {
        {"non-hex secret comes first", {"zz", "zz"}, "0011zz", kPassword, CryptoError::invalidHexString()},
        {"odd-length secret", {sealed, kNonceHex}, "001", kPassword, CryptoError::invalidHexString()},
        {"non-hex content before a bad iv", {"zz" + sealed, "zz"}, kSecret, kPassword, CryptoError::invalidHexString()},
        {"odd-length content", {sealed + "0", kNonceHex}, kSecret, kPassword, CryptoError::invalidHexString()},
        {"15-byte content", {std::string(30, '0'), kNonceHex}, kSecret, kPassword, CryptoError::invalidHexString()},
        {"empty content", {"", kNonceHex}, kSecret, kPassword, CryptoError::invalidHexString()},
        {"non-hex iv", {sealed, "a0a1a2a3a4a5a6a7a8a9aaZZ"}, kSecret, kPassword, CryptoError::invalidNonce()},
        {"odd-length iv", {sealed, "a0a"}, kSecret, kPassword, CryptoError::invalidNonce()},
        {"8-byte iv", {sealed, "a0a1a2a3a4a5a6a7"}, kSecret, kPassword,
         AesGcmError(AesGcmError::Kind::nonceRejected)},
        {"empty iv", {sealed, ""}, kSecret, kPassword, AesGcmError(AesGcmError::Kind::nonceRejected)},
        {"wrong password", {sealed, kNonceHex}, kSecret, "wrong", AesGcmError(AesGcmError::Kind::authenticationFailed)},
        {"password missing", {sealed, kNonceHex}, kSecret, std::nullopt,
         AesGcmError(AesGcmError::Kind::authenticationFailed)},
        {"wrong secret", {sealed, kNonceHex}, "ffeeddccbbaa99887766554433221100", kPassword,
         AesGcmError(AesGcmError::Kind::authenticationFailed)},
        {"altered ciphertext", {tampered, kNonceHex}, kSecret, kPassword,
         AesGcmError(AesGcmError::Kind::authenticationFailed)},
        {"other nonce", {sealed, "a0a1a2a3a4a5a6a7a8a9aaac"}, kSecret, kPassword,
         AesGcmError(AesGcmError::Kind::authenticationFailed)},
        {"plaintext not UTF-8", {kSealedNonUtf8, kNonceHex}, kSecret, std::nullopt,
         CryptoError::decryptionFailed("UTF-8 decode failed")},
        {"tag only", {kEmptySealedWithPassword, kNonceHex}, kSecret, kPassword, std::string()},
        // Nonces longer than 12 bytes are standard GCM and accepted (sealed by the same reference).
        {"16-byte iv", {"5bfdb865b9cb97f3e7b4a6660b4978044ac7164652325463f394", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"},
         kSecret, std::nullopt, std::string("long nonce")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(attempt([&] { return engine.decryptNote(row.payload, row.secret, row.password); }), row.expected)
            << row.name;
        if (!row.password) {
            EXPECT_EQ(attempt([&] { return engine.decryptPayload(row.payload, row.secret); }), row.expected)
                << row.name;
        }
    }
    EXPECT_EQ(CryptoError::decryptionFailed("UTF-8 decode failed").userMessage(),
              "Decryption failed \u2014 link may be incomplete.");
}

TEST(CryptoEngine, EncryptionFailures) {
    for (const char* secret : {"abc", "0011zz", "g0"}) {
        EXPECT_EQ(attempt([&] { return CryptoEngine::live().encryptNote("hi", secret, std::nullopt).iv; }),
                  Outcome(CryptoError::invalidHexString()))
            << secret;
    }
    // No nonce can be drawn: nothing is sealed under a predictable nonce.
    const auto engine = CryptoEngine::withRandom(failing());
    EXPECT_EQ(attempt([&] { return engine.encryptNote("hi", kSecret, std::nullopt).iv; }),
              Outcome(CryptoError::randomGenerationFailed()));
}

TEST(CryptoEngine, TokenPairs) {
    const auto pair = CryptoEngine::live().generateTokenPair();
    EXPECT_EQ(pair.tokenId.size(), 32u);
    EXPECT_EQ(pair.secret.size(), 32u);
    EXPECT_TRUE(isLowerHex(pair.fullToken()));
    EXPECT_NE(pair, CryptoEngine::live().generateTokenPair());

    const auto counted = CryptoEngine::withRandom(repeating({0x00, 0x0f, 0xff, 0x10}));
    EXPECT_EQ(counted.generateTokenPair(),
              (TokenPair{"000fff10000fff10000fff10000fff10", "000fff10000fff10000fff10000fff10"}));

    EXPECT_EQ(attempt([&] { return CryptoEngine::withRandom(failing()).generateTokenPair().tokenId; }),
              Outcome(CryptoError::randomGenerationFailed()));
}

TEST(CryptoEngine, MockValues) {
    const auto& mock = CryptoEngine::mock();
    EXPECT_EQ(mock.generateTokenPair(),
              (TokenPair{"3e7c3e7c3e7c3e7c3e7c3e7c3e7c3e7c", "d51fd51fd51fd51fd51fd51fd51fd51f"}));
    const auto payload = mock.encryptNote("hi", "not hex at all", "pw");
    EXPECT_EQ(payload, (EncryptedPayload{"6869", "6a2b6a2b6a2b6a2b6a2b6a2b"}));
    EXPECT_EQ(mock.decryptNote(payload, "", std::nullopt), "hi");
    EXPECT_EQ(mock.decryptPayload({"6869", "zz"}, "zz"), "hi");
    EXPECT_EQ(mock.decryptPayload({"zz", ""}, ""), "mock");
    EXPECT_EQ(mock.decryptNote({"fffe", ""}, "", std::nullopt), "mock");  // not UTF-8
    EXPECT_EQ(mock.decryptNote({"", ""}, "", std::nullopt), "");

    EXPECT_EQ(CryptoEngine::testValue().encryptNote("hi", "", std::nullopt).encryptedContent, "6869");
    EXPECT_NE(CryptoEngine::liveValue().encryptNote("hi", "", std::nullopt).iv, "6a2b6a2b6a2b6a2b6a2b6a2b");
    EXPECT_EQ(CryptoEngine::dependencyKey, "cryptoEngine");
}

TEST(CryptoEngine, ConcurrentCallsAreIndependent) {
    const auto& engine = CryptoEngine::live();
    std::vector<std::thread> threads;
    std::array<bool, 8> ok{};
    for (std::size_t t = 0; t < ok.size(); ++t) {
        threads.emplace_back([&engine, &ok, t] {
            bool good = true;
            for (int i = 0; i < 50; ++i) {
                const auto pair = engine.generateTokenPair();
                const std::string text = "thread " + std::to_string(t) + " message " + std::to_string(i);
                const auto payload = engine.encryptNote(text, pair.secret, "pw");
                good = good && engine.decryptNote(payload, pair.secret, "pw") == text;
            }
            ok[t] = good;
        });
    }
    for (auto& thread : threads) thread.join();
    for (bool good : ok) EXPECT_TRUE(good);
}

TEST(CryptoError, UserMessagesAndEquality) {
    struct Row {
        CryptoError error;
        const char* message;
    };
    const Row rows[] = {
        {CryptoError::encryptionFailed("disk"), "Encryption failed: disk"},
        {CryptoError::decryptionFailed("anything"), "Decryption failed \u2014 link may be incomplete."},
        {CryptoError::randomGenerationFailed(), "Failed to generate secure random bytes."},
        {CryptoError::invalidHexString(), "Invalid hex-encoded data."},
        {CryptoError::invalidNonce(), "Invalid nonce."},
        {CryptoError::invalidKey(), "Invalid encryption key."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.error.userMessage(), row.message) << row.error;
    EXPECT_EQ(CryptoError::decryptionFailed("a"), CryptoError::decryptionFailed("a"));
    EXPECT_NE(CryptoError::decryptionFailed("a"), CryptoError::decryptionFailed("b"));
    EXPECT_NE(CryptoError::encryptionFailed("a"), CryptoError::decryptionFailed("a"));
    EXPECT_NE(std::string(CryptoError::invalidNonce().what()), "Invalid nonce.");
}

}  // namespace crypto_engine_test
}  // namespace
}  // namespace tess
