#include "core/notes/NoteHistoryClient.h"
#include "core/store/Gate.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpenedOnExit.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {
namespace quit_during_creation_test {

TEST(QuitDuringCreation, TheAcceptedNoteIsInTheHistoryWhenTheProcessHasEnded) {
    testing::TempFolder data;
    test::TestService service;
    Gate arrived;
    Gate release;
    const test::OpenedOnExit opener(release);
    service.handle("POST", "/api/notes", [arrived, release](const test::RecordedRequest&) {
        arrived.open();
        release.wait();
        return test::ScriptedReply::json(200, R"({"success":true,"expiresAt":"2026-03-01 00:00:00","siteUrl":"https://tessarin.net"})");
    });
    const auto& chain = test::TestPki::shared().rsa();
    test::ChildProcess child({TESS_HELPER, "quit-during-creation", service.origin(), chain.rootFile.string(),
                              chain.leafSpki, data.path().string()});
    ASSERT_TRUE(arrived.waitUntilOpen(std::chrono::seconds(60)));
    ASSERT_TRUE(child.say("quit"));
    EXPECT_EQ(child.hear(), "cancelled");   // the store is gone and every effect was cancelled
    release.open();                         // only now does the service answer
    EXPECT_EQ(child.exitStatus(), 0);       // 3: a thread outlived main

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto notes = NoteHistoryClient::live(data.path()).load();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(requests[0].body.find(notes[0].tokenId), std::string::npos);
    EXPECT_EQ(notes[0].secret.size(), 32u);
}

}  // namespace quit_during_creation_test
}  // namespace
}  // namespace tess
