#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "core/models/AllCases.h"

namespace tess {

// A crypto-currency network accepted for payment.
enum class CryptoChain { polygon, base, arbitrum, bitcoin };

template <>
struct EnumCases<CryptoChain> {
    static constexpr std::array all{CryptoChain::polygon, CryptoChain::base, CryptoChain::arbitrum,
                                    CryptoChain::bitcoin};
};

std::string_view rawValue(CryptoChain chain) noexcept;
std::optional<CryptoChain> cryptoChainFromRawValue(std::string_view raw) noexcept;
std::string_view label(CryptoChain chain) noexcept;
std::optional<std::string_view> token(CryptoChain chain) noexcept;  // the stablecoin paid, if any
std::string_view feeNote(CryptoChain chain) noexcept;

std::ostream& operator<<(std::ostream& os, CryptoChain chain);

}  // namespace tess
