// The note cipher opening texts from the service: every payload, secret and password either opens
// or throws CryptoError / AesGcmError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/crypto/AesGcmError.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/CryptoError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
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
