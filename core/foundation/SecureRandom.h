#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tess {

// Fills the buffer with cryptographically secure random bytes; false when the source failed,
// in which case the buffer's content must not be used.
struct SecureRandom {
    std::function<bool(std::span<std::uint8_t>)> fill;

    static constexpr std::string_view dependencyKey = "secureRandom";
    static SecureRandom liveValue(); // OpenSSL RAND_bytes
    static SecureRandom testValue(); // unimplemented
};

} // namespace tess
