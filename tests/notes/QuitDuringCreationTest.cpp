#include "core/notes/NoteHistoryClient.h"
#include "core/notes/NoteHistoryFeature.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GTestFailure.h"
#include "tests/support/HeldLock.h"
#include "tests/support/OpenedOnExit.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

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

// Another program holds the history's lock through the whole creation and quit: the accepted
// note's record is kept apart, nothing is abandoned, and the next start lists it, tells it once and
// brings it into the history.
TEST(QuitDuringCreation, WithTheHistoryLockedElsewhereTheSecretIsKeptApartAndBroughtInAtTheNextStart) {
    testing::TempFolder data;
    test::TestService service;
    Gate arrived;
    service.handle("POST", "/api/notes", [arrived](const test::RecordedRequest&) {
        arrived.open();
        return test::ScriptedReply::json(200, R"({"success":true,"expiresAt":"2026-03-01 00:00:00","siteUrl":"https://tessarin.net"})");
    });
    testing::HeldLock holder(data.path() / "tessarin_history.json.lock");
    ASSERT_TRUE(holder.held());
    const auto& chain = test::TestPki::shared().rsa();
    {
        test::ChildProcess child({TESS_HELPER, "quit-during-creation", service.origin(), chain.rootFile.string(),
                                  chain.leafSpki, data.path().string()});
        ASSERT_TRUE(arrived.waitUntilOpen(std::chrono::seconds(60)));
        ASSERT_TRUE(child.say("quit"));
        EXPECT_EQ(child.hear(), "cancelled");
        EXPECT_EQ(child.exitStatus(), 0);
    }
    EXPECT_TRUE(holder.held());   // the whole time
    const std::filesystem::path history = data.path() / NoteHistoryClient::kFileName;
    EXPECT_FALSE(std::filesystem::exists(history));
    const std::vector<LocalNote> listed = NoteHistoryClient::live(data.path()).load();
    ASSERT_EQ(listed.size(), 1u);
    const LocalNote kept = listed[0];
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find(kept.tokenId), std::string::npos);
    EXPECT_EQ(kept.secret.size(), 32u);
    holder.release();

    // The next start opens the history: the note is listed and told, then brought into the file.
    using Feature = NoteHistoryFeature;
    Dependencies deps = Dependencies::test();
    deps.set(NoteHistoryClient::live(data.path()));
    {
        TestStore<Feature::State, Feature::Action> store(Feature::State{}, &Feature::reduce, deps, test::gtestFailure());
        store.send(Feature::OnAppear{});
        store.receive(Feature::Loaded{Result<std::vector<LocalNote>, std::string>::success({kept}), {}, {kept.tokenId}},
                      [&](Feature::State& s) {
                          s.notes = {kept};
                          s.isLoaded = true;
                          s.recoveredNotes = {kept.tokenId};
                      });
        store.finish();
    }
    const auto inFile = nlohmann::json::parse(testing::readAll(history));
    ASSERT_EQ(inFile.size(), 1u);
    EXPECT_EQ(LocalNote::fromJson(inFile[0]), kept);
    EXPECT_TRUE(std::filesystem::is_empty(data.path() / NoteHistoryClient::kKeptApartFolder));
    EXPECT_TRUE(NoteHistoryClient::live(data.path()).notices().empty());   // told once
}

}  // namespace quit_during_creation_test
}  // namespace
}  // namespace tess
