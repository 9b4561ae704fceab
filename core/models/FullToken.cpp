#include "core/models/FullToken.h"

#include "core/foundation/TextRules.h"

namespace tess {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool isValidFullToken(std::string_view token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

std::string secretOfFullToken(std::string_view fullToken) { return suffixCharacters(fullToken, 32); }

}  // namespace tess
