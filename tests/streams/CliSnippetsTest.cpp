#include "core/streams/CliSnippets.h"

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace cli_snippets_test {

TEST(CliSnippets, FiveLinesWithTheFullToken) {
    const PendingStream pending{std::string(32, 'a'), std::string(32, 'b')};
    const std::string token = std::string(32, 'a') + std::string(32, 'b');
    const std::vector<std::string> expected = {
        "echo \"hello\" | tessarin stream write " + token,
        "./deploy.sh 2>&1 | tessarin stream write " + token,
        "journalctl -f | tessarin stream write " + token,
        "pytest -v | tessarin stream write " + token,
        "tessarin stream watch " + token + " --raw",
    };
    EXPECT_EQ(cliSnippets(pending), expected);
    // The token in every line is the one the share link ends with.
    const std::string link = pending.shareURL();
    EXPECT_EQ(link.substr(link.size() - 64), token);
}

}  // namespace cli_snippets_test
}  // namespace
}  // namespace tess
