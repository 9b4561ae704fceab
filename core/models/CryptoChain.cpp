#include "core/models/CryptoChain.h"

#include "core/models/EnumJson.h"

#include <ostream>

namespace tess {

std::string_view rawValue(CryptoChain chain) noexcept {
    switch (chain) {
        case CryptoChain::polygon: return "polygon";
        case CryptoChain::base: return "base";
        case CryptoChain::arbitrum: return "arbitrum";
        case CryptoChain::bitcoin: return "bitcoin";
    }
    return {};
}

std::optional<CryptoChain> cryptoChainFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<CryptoChain>(raw);
}

std::string_view label(CryptoChain chain) noexcept {
    switch (chain) {
        case CryptoChain::polygon: return "Polygon";
        case CryptoChain::base: return "Base";
        case CryptoChain::arbitrum: return "Arbitrum";
        case CryptoChain::bitcoin: return "Bitcoin";
    }
    return {};
}

std::optional<std::string_view> token(CryptoChain chain) noexcept {
    switch (chain) {
        case CryptoChain::polygon: return "USDT";
        case CryptoChain::base: return "USDC";
        case CryptoChain::arbitrum: return "USDT";
        case CryptoChain::bitcoin: return std::nullopt;
    }
    return std::nullopt;
}

std::string_view feeNote(CryptoChain chain) noexcept {
    switch (chain) {
        case CryptoChain::polygon: return "< $0.01 gas";
        case CryptoChain::base: return "< $0.01 gas";
        case CryptoChain::arbitrum: return "~$0.01 gas";
        case CryptoChain::bitcoin: return "network fee varies";
    }
    return {};
}

std::ostream& operator<<(std::ostream& os, CryptoChain chain) { return os << rawValue(chain); }

}  // namespace tess
