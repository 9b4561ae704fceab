#include "core/streams/CliSnippets.h"

namespace tess {

std::vector<std::string> cliSnippets(const PendingStream& pending) {
    const std::string write = pending.writeToken();
    return {
        "echo \"hello\" | tessarin stream write " + write,
        "./deploy.sh 2>&1 | tessarin stream write " + write,
        "journalctl -f | tessarin stream write " + write,
        "pytest -v | tessarin stream write " + write,
        "tessarin stream watch " + pending.watchToken() + " --raw",
    };
}

}  // namespace tess
