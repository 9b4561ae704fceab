// Links from outside (opened URLs, the reveal field): a note or stream link only ever carries a
// token that passes the token test, and an invitation token is one non-empty, clean component.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/foundation/TextRules.h"
#include "core/links/DeepLinkParser.h"

namespace {

void check(const std::optional<tess::TessarinDeepLink>& link) {
    if (!link) return;
    using Kind = tess::TessarinDeepLink::Kind;
    switch (link->kind) {
        case Kind::note:
        case Kind::stream:
            if (!tess::DeepLinkParser::isFullToken(link->token)) std::abort();
            break;
        case Kind::teamInvite:
            if (link->token.empty() || link->token.find('\0') != std::string::npos ||
                !tess::isValidUtf8(link->token)) {
                std::abort();
            }
            break;
        case Kind::compose:
            if (!link->token.empty()) std::abort();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(tess::DeepLinkParser::parse(text));
    check(tess::DeepLinkParser::parseRaw(text));
    return 0;
}
