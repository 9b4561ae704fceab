// The note cipher opening texts from the service: every payload, secret and password either opens
// or throws CryptoError / AesGcmError. A second mode seals a fuzzed text first, so the checks that
// follow a tag that authenticates are reached too, and what was sealed must open unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/crypto/AesGcmError.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/CryptoError.h"
#include "core/foundation/Hex.h"
#include "core/foundation/TextRules.h"

namespace {

void roundTrip(FuzzedDataProvider& in) {
    const std::vector<std::uint8_t> secretBytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 48));
    const std::string secret = tess::hexEncode(secretBytes);
    std::optional<std::string> password;
    if (in.ConsumeBool()) password = in.ConsumeRandomLengthString(64);
    // Note texts are UTF-8 by contract; other bytes are refused on opening by design.
    const std::string plaintext = in.ConsumeRemainingBytesAsString();
    if (!tess::isValidUtf8(plaintext)) return;
    const tess::CryptoEngine& engine = tess::CryptoEngine::live();
    tess::EncryptedPayload sealed;
    try {
        sealed = engine.encryptNote(plaintext, secret, password);
    } catch (const tess::CryptoError&) {
        return;
    }
    if (engine.decryptNote(sealed, secret, password) != plaintext) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        roundTrip(in);
        return 0;
    }
    tess::EncryptedPayload payload;
    payload.encryptedContent = in.ConsumeRandomLengthString(512);
    payload.iv = in.ConsumeRandomLengthString(64);
    const std::string secret = in.ConsumeRandomLengthString(128);
    std::optional<std::string> password;
    if (in.ConsumeBool()) password = in.ConsumeRandomLengthString(64);
    const bool whole = in.ConsumeBool();
    const tess::CryptoEngine& engine = tess::CryptoEngine::live();
    try {
        if (whole) {
            (void)engine.decryptPayload(payload, secret);
        } else {
            (void)engine.decryptNote(payload, secret, password);
        }
    } catch (const tess::CryptoError&) {
    } catch (const tess::AesGcmError&) {
    }
    return 0;
}
