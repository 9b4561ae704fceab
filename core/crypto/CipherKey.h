#pragma once

#include <array>
#include <cstdint>

namespace tess {

// A 256-bit AES key that is wiped when it goes away. Not copyable, so no stray copy outlives it.
class CipherKey {
public:
    static constexpr std::size_t kSize = 32;

    CipherKey() = default;
    ~CipherKey();
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;

    std::uint8_t* data() noexcept { return bytes_.data(); }
    const std::uint8_t* data() const noexcept { return bytes_.data(); }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace tess
