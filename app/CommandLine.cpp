#include "app/CommandLine.h"

#include "app/InstanceGate.h"
#include "core/app/CreateTessarinIntent.h"
#include "core/app/TessarinShortcuts.h"
#include "core/links/DeepLinkParser.h"

namespace tess {
namespace {

using Parsed = Result<CommandLine, std::string>;

constexpr std::string_view kIntentOption = "--intent=";

Parsed usage() {
    return Parsed::failure("tessarin: usage: tessarin [URL] | tessarin --intent=create-note|check-credits");
}

Parsed intentNamed(std::string_view name) {
    if (name == TessarinShortcuts::kCheckCredits) return Parsed::success({std::nullopt, CommandLine::Intent::checkCredits});
    if (name != TessarinShortcuts::kCreateNote) return usage();
    CommandLine line{std::nullopt, CommandLine::Intent::createNote};
    CreateTessarinIntent::perform([&line](std::string_view url) { line.url = std::string(url); });
    return Parsed::success(std::move(line));
}

Parsed link(const std::string& url) {
    // The running instance takes at most one message's worth.
    if (InstanceGate::openMessage(url).size() > InstanceGate::kMaxMessage || !DeepLinkParser::parse(url)) {
        return Parsed::failure("tessarin: not a link tessarin opens");
    }
    return Parsed::success({url, std::nullopt});
}

}  // namespace

Result<CommandLine, std::string> CommandLine::parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return Parsed::success({});
    if (arguments.size() > 1) return usage();
    const std::string& argument = arguments.front();
    if (argument.starts_with(kIntentOption)) return intentNamed(std::string_view(argument).substr(kIntentOption.size()));
    if (argument.empty() || argument.starts_with('-')) return usage();
    return link(argument);
}

std::string CommandLine::gateMessage() const {
    return url ? InstanceGate::openMessage(*url) : InstanceGate::activateMessage();
}

}  // namespace tess
