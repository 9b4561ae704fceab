#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Result.h"

namespace tess {

// What `tessarin [URL]` or `tessarin --intent=create-note|check-credits` asks for.
struct CommandLine {
    enum class Intent { createNote, checkCredits };

    // A link to hand to the app; a known link only.
    std::optional<std::string> url;
    std::optional<Intent> intent;

    // The arguments after the program's name. The error is one line for stderr and never repeats
    // what was given: a link may hold a note's key.
    static Result<CommandLine, std::string> parse(const std::vector<std::string>& arguments);

    // What a second process hands the running one: "open <url>" or "activate".
    std::string gateMessage() const;

    bool operator==(const CommandLine&) const = default;
};

}  // namespace tess
