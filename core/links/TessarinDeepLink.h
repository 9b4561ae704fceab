#pragma once

#include <iosfwd>
#include <string>

namespace tess {

// One of the four links the app acts on.
struct TessarinDeepLink {
    enum class Kind { note, stream, teamInvite, compose };

    Kind kind = Kind::compose;
    // The note's or stream's full token (64 lower-case hex characters), or the invitation token
    // as one path component; empty for compose.
    std::string token;

    static TessarinDeepLink note(std::string token) { return {Kind::note, std::move(token)}; }
    static TessarinDeepLink stream(std::string token) { return {Kind::stream, std::move(token)}; }
    static TessarinDeepLink teamInvite(std::string token) { return {Kind::teamInvite, std::move(token)}; }
    static TessarinDeepLink compose() { return {Kind::compose, {}}; }

    bool operator==(const TessarinDeepLink&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TessarinDeepLink& link);

}  // namespace tess
