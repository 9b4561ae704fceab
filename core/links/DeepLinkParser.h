#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/links/TessarinDeepLink.h"
#include "core/links/UrlParts.h"

namespace tess {

// Turns an opened URL, or text typed, pasted or scanned into the reveal field, into a link.
// Pure; anything not recognised gives no link.
//
//   tessarin://compose[anything]                 compose
//   tessarin://team/accept/<component>           teamInvite
//   <any or no scheme>//<web host>/note/<token>  note     (web host: the build's web origin's host
//   <any or no scheme>//<web host>/stream/<token> stream   or its "www." form)
//   <any or no scheme>//<web host>/team/accept/<component>  teamInvite
//   <token> alone (parseRaw only)                note
class DeepLinkParser {
public:
    DeepLinkParser() = delete;

    static std::optional<TessarinDeepLink> parse(std::string_view url);
    static std::optional<TessarinDeepLink> parse(const UrlParts& url);

    // White space and line breaks around the text are ignored; a bare token is always a note.
    static std::optional<TessarinDeepLink> parseRaw(std::string_view text);

    // Exactly 64 characters, each 0-9 or a-f: the only tokens a note or stream link carries.
    static bool isFullToken(std::string_view text);

    // The host of the build's web origin.
    static const std::string& webHost();
};

}  // namespace tess
