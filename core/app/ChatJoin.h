#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tess {

// The Chat tab's join rule: the first stream token of a web stream link (any host, either web
// scheme), else a bare token of 64 hex digits in any case, kept as typed.
struct ChatJoin {
    ChatJoin() = delete;

    static constexpr std::string_view kInvalidInput = "Paste a valid stream URL or 64-character token.";

    // White space and line breaks around the input are ignored; nullopt when it holds no token.
    static std::optional<std::string> token(std::string_view input);
};

}  // namespace tess
