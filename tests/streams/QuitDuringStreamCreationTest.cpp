#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/store/Gate.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpenedOnExit.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace quit_during_stream_creation_test {

// The service holds a stream whose secret only the history entry keeps: a quit at any point after
// the request went out still leaves the entry on disk.
TEST(QuitDuringStreamCreation, TheCreatedStreamIsInTheHistoryWhenTheProcessHasEnded) {
    for (const std::string when : {"in-flight", "received"}) {
        SCOPED_TRACE(when);
        testing::TempFolder data;
        test::TestService service;
        Gate arrived;
        Gate release;
        const test::OpenedOnExit opener(release);
        const bool held = when == "in-flight";
        service.handle("POST", "/api/stream", [arrived, release, held](const test::RecordedRequest&) {
            arrived.open();
            if (held) release.wait();
            return test::ScriptedReply::json(
                200, R"({"success":true,"expiresAt":"2026-03-01 01:00:00","siteUrl":"https://tessarin.net"})");
        });
        const auto& chain = test::TestPki::shared().rsa();
        test::ChildProcess child({TESS_HELPER, "quit-during-stream-creation", service.origin(),
                                  chain.rootFile.string(), chain.leafSpki, data.path().string(), when});
        ASSERT_TRUE(arrived.waitUntilOpen(std::chrono::seconds(60)));
        if (!held) {
            EXPECT_EQ(child.hear(), "received");  // the reply is back, never reduced
        }
        ASSERT_TRUE(child.say("quit"));
        EXPECT_EQ(child.hear(), "cancelled");  // the store is gone and every effect was cancelled
        release.open();                        // only now does the service answer a held request
        EXPECT_EQ(child.exitStatus(), 0);      // 3: a thread outlived main

        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto streams = StreamHistoryClient::live(data.path()).load();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(requests[0].body).at("tokenId"), streams[0].tokenId);
        EXPECT_EQ(streams[0].secret.size(), 32u);
        EXPECT_EQ(streams[0].expiresAt, "2026-03-01 01:00:00");
    }
}

}  // namespace quit_during_stream_creation_test
}  // namespace
}  // namespace tess
