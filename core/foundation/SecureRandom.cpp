#include "core/foundation/SecureRandom.h"

#include "core/foundation/Unimplemented.h"

#include <algorithm>
#include <climits>

#include <openssl/rand.h>

namespace tess {
namespace {

bool randBytes(std::span<std::uint8_t> buffer) {
    while (!buffer.empty()) {
        const std::size_t chunk = std::min<std::size_t>(buffer.size(), INT_MAX);
        if (RAND_bytes(buffer.data(), static_cast<int>(chunk)) != 1) return false;
        buffer = buffer.subspan(chunk);
    }
    return true;
}

} // namespace

SecureRandom SecureRandom::liveValue() {
    return SecureRandom{randBytes};
}

SecureRandom SecureRandom::testValue() {
    return SecureRandom{[](std::span<std::uint8_t>) -> bool { unimplemented("secureRandom.fill"); }};
}

} // namespace tess
