#pragma once

#include <string>
#include <string_view>

namespace tess {

// The web-address-friendly form of a team name, as the creation form offers it.
struct TeamSlug {
    // Lower-cases the name (Unicode default full mapping, no language rules), turns every U+0020
    // into "-", then keeps only the user-perceived characters that are exactly "-" or begin with
    // an alphabetic or numeric code point. Nothing is collapsed, trimmed or transliterated.
    static std::string derive(std::string_view name);
};

}  // namespace tess
