#pragma once
// A note's or stream's full token: the 32-character token id followed by the 32-character secret.

#include <string>
#include <string_view>

namespace tess {

// 64 ASCII hexadecimal characters, either letter case. Tokens from outside are checked with this
// where they enter, before any request is built from them.
bool isValidFullToken(std::string_view token);

// The key material of a note's text or a stream's messages: the last 32 characters of the token,
// or all of a shorter one.
std::string secretOfFullToken(std::string_view fullToken);

}  // namespace tess
