#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/notes/NoteHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/HeldLock.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/ComposeScreenFixture.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/notes/NoteCreatedView.h"

namespace tess {
namespace {
namespace compose_end_to_end_test {

// The whole road of one note: typed into the screen, encrypted on the device, created on a real
// TLS service, recorded in the history file; what the service received opens only with the
// secret from the link the screen shows.
// A service that accepts every note, and the app's live dependencies in front of it.
struct AcceptingService {
    AcceptingService() {
        service.reply("POST", "/api/notes",
                      test::ScriptedReply::json(
                          200, R"({"success":true,"expiresAt":"2026-03-01 00:00:00","siteUrl":"https://tessarin.net"})"));
    }
    Dependencies deps(const NoteHistoryClient& history) const {
        const auto& chain = test::TestPki::shared().rsa();
        auto session = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{chain.intermediateSpki},
                                                       chain.rootPem, std::chrono::seconds(10));
        Dependencies d = Dependencies::test();
        d.set(APIClient::makeLive(service.origin(), session));
        d.set(CryptoEngine::live());
        d.set(history);
        d.set(Clock::liveValue());
        return d;
    }
    test::TestService service;
};

TEST(ComposeEndToEnd, TheRecordedRequestDecryptsWithTheSecretOfTheShownLink) {
    AcceptingService accepting;
    test::TestService& service = accepting.service;
    testing::TempFolder data;
    testing::ComposeScreen screen(NoteComposeFeature::State{}, accepting.deps(NoteHistoryClient::live(data.path())));
    screen.view->show();

    const std::string typed = "  The vault code is 0815 \u2014 caf\u00e9 \U0001F511\n";
    const std::string password = "correct horse";
    testing::typeInto(screen.view->titleField()->editor(), "Door");
    screen.view->contentEditor()->editor()->setPlainText(QString::fromStdString(typed));
    testing::typeInto(screen.view->passwordField()->editor(), QString::fromStdString(password));
    screen.view->createButton()->tap();
    ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().isLoading; }));
    ASSERT_EQ(screen.store.state().errorMessage, std::nullopt);
    ASSERT_NE(screen.view->createdView(), nullptr);

    const std::string link = screen.view->createdView()->linkRow()->link().toStdString();
    const std::string secret = link.substr(link.size() - 32);
    const test::RecordedRequest request = service.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/notes");
    EXPECT_EQ(request.body.find(secret), std::string::npos);
    const nlohmann::json body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body.at("title"), "Door");
    EXPECT_EQ(body.at("hasPassword"), true);
    EXPECT_EQ(link.substr(link.size() - 64, 32), body.at("tokenId").get<std::string>());

    const EncryptedPayload payload{body.at("encryptedContent").get<std::string>(), body.at("iv").get<std::string>()};
    EXPECT_EQ(CryptoEngine::live().decryptNote(payload, secret, password),
              "The vault code is 0815 \u2014 caf\u00e9 \U0001F511");

    const std::vector<LocalNote> history = NoteHistoryClient::live(data.path()).load();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].shareURL(), link);
    EXPECT_EQ(history[0].expiresAt, "2026-03-01 00:00:00");
}

// What lies in the data folder, or waits on the history, as a created note is saved: a stray file
// where records are kept apart while another program holds the history's lock, and a delete
// waiting on that lock, still let its record be kept whole and listed, and the face says nothing of
// it; with nowhere to keep it at all, the face says so beside the link.
TEST(ComposeEndToEnd, WhatLiesInTheDataFolderNeverLosesTheNoteSilently) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& data)> lay;
        bool deleteWaits;
        bool kept;
    } cases[] = {
        {"a plain file named as the records' folder",
         [](const std::filesystem::path& data) { testing::writeAll(data / NoteHistoryClient::kKeptApartFolder, "stray"); },
         false, true},
        {"a delete waiting on the lock", [](const std::filesystem::path&) {}, true, true},
        {"a data folder that is a file", [](const std::filesystem::path& data) { testing::writeAll(data / "data", "x"); },
         false, false},
    };
    const AcceptingService accepting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder home;
        const std::filesystem::path data = c.kept ? home.path() : home.path() / "data";
        c.lay(home.path());
        const NoteHistoryClient history = NoteHistoryClient::live(data);
        testing::HeldLock holder(data / "tessarin_history.json.lock");
        ASSERT_EQ(holder.held(), c.kept);
        std::stop_source stopDelete;
        std::jthread deleter;
        if (c.deleteWaits) {
            deleter = std::jthread([&] {
                try {
                    history.delete_(std::string(32, '0'), stopDelete.get_token());
                } catch (const std::system_error&) {
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the delete has the turn by now
        }

        testing::ComposeScreen screen(NoteComposeFeature::State{}, accepting.deps(history));
        screen.view->show();
        screen.view->contentEditor()->editor()->setPlainText(QStringLiteral("the code"));
        screen.view->createButton()->tap();
        // Bounded far past a save's own limit: without one, this waits as long as the lock's holder.
        EXPECT_TRUE(testing::endsWithin(
            std::chrono::seconds(30),
            [&] { ASSERT_TRUE(screen.pumpUntil([&] { return !screen.store.state().isLoading; })); },
            [&] { holder.release(); }));
        ASSERT_NE(screen.view->createdView(), nullptr);
        ASSERT_TRUE(testing::waitForFadesToEnd(*screen.view));
        screen.png(std::string("compose_history_") + (c.kept ? "kept" : "not_kept"));
        EXPECT_EQ(screen.view->createdView()->historyBanner()->isHidden(), c.kept);
        stopDelete.request_stop();
        if (deleter.joinable()) deleter.join();
        if (!c.kept) {
            EXPECT_NE(screen.view->createdView()->historyBanner()->message().indexOf(
                          QStringLiteral("Copy or share its link now")),
                      -1);
            continue;
        }
        const std::string link = screen.view->createdView()->linkRow()->link().toStdString();
        const std::vector<LocalNote> listed = history.load();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].shareURL(), link);
    }
}

}  // namespace compose_end_to_end_test
}  // namespace
}  // namespace tess
