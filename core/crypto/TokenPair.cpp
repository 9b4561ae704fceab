#include "core/crypto/TokenPair.h"

#include <ostream>

namespace tess {

std::ostream& operator<<(std::ostream& os, const TokenPair& pair) {
    return os << "TokenPair{tokenId: \"" << pair.tokenId << "\", secret: <" << pair.secret.size() << " chars>}";
}

}  // namespace tess
