#include <chrono>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/notes/NoteHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/ComposeScreenFixture.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/notes/NoteCreatedView.h"

namespace tess {
namespace {
namespace compose_end_to_end_test {

// The whole road of one note: typed into the screen, encrypted on the device, created on a real
// TLS service, recorded in the history file; what the service received opens only with the
// secret from the link the screen shows.
TEST(ComposeEndToEnd, TheRecordedRequestDecryptsWithTheSecretOfTheShownLink) {
    test::TestService service;
    service.reply("POST", "/api/notes",
                  test::ScriptedReply::json(
                      200, R"({"success":true,"expiresAt":"2026-03-01 00:00:00","siteUrl":"https://tessarin.net"})"));
    const auto& chain = test::TestPki::shared().rsa();
    auto session = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{chain.intermediateSpki},
                                                   chain.rootPem, std::chrono::seconds(10));
    testing::TempFolder data;

    Dependencies deps = Dependencies::test();
    deps.set(APIClient::makeLive(service.origin(), session));
    deps.set(CryptoEngine::live());
    deps.set(NoteHistoryClient::live(data.path()));
    deps.set(Clock::liveValue());
    testing::ComposeScreen screen(NoteComposeFeature::State{}, deps);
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

}  // namespace compose_end_to_end_test
}  // namespace
}  // namespace tess
