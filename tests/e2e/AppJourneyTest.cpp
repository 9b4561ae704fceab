// The whole app, offscreen, against a stateful TLS service: a new user registers, signs out and in
// again with the shown password, creates a note, and opens its link by starting tessarin a second
// time, as a desktop does for a clicked link. A picture of every step goes to TESS_ARTIFACTS.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/InstanceGate.h"
#include "app/TessarinApp.h"
#include "core/api/PinnedSession.h"
#include "core/foundation/Unimplemented.h"
#include "core/models/ShareLinks.h"
#include "core/push/RecordingPushPlatform.h"
#include "tests/notes/TempFolder.h"
#include "tests/shell/GateFixture.h"
#include "tests/shell/GrantingAuthenticator.h"
#include "tests/shell/ServiceContext.h"
#include "tests/support/StatefulService.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/app/ActionCard.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/PasswordRevealView.h"
#include "ui/auth/RegisterView.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/FaceTransition.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/notes/NoteRevealView.h"
#include "ui/settings/SettingsView.h"

namespace tess {
namespace {
namespace app_journey_test {

using test::StatefulService;
using testing::TempFolder;

// The first shown widget of type T in any visible window, or null.
template <class T>
T* shown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* found = dynamic_cast<T*>(window)) return found;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            auto* found = dynamic_cast<T*>(child);
            if (found && found->isVisible()) return found;
        }
    }
    return nullptr;
}

// Waits, the event loop running, for a shown T.
template <class T>
T* awaitShown() {
    testing::spinUntil([] { return shown<T>() != nullptr; });
    return shown<T>();
}

// Presses keys as the keyboard does, one character at a time.
void typeKeys(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
    QApplication::processEvents();
}

class AppJourney : public ::testing::Test {
protected:
    AppJourney() {
        previousHandler_ = setUnimplementedHandler(
            [](std::string_view what) { ADD_FAILURE() << "the app reached an unset dependency: " << what; });
        testing::qtApp();
        app = std::make_unique<TessarinApp>(context(), authenticator, push);
        gate = std::make_unique<InstanceGate>(runtime.path());
        app->listen(*gate);
    }

    ~AppJourney() override {
        app.reset();
        gate.reset();
        setUnimplementedHandler(previousHandler_);
    }

    ShellContext context() { return testing::serviceContext(service.origin(), session, data.path(), urlOpener); }

    // A picture of what the user sees: the window, or the sheet on top of it.
    void picture(QWidget& widget, const std::string& step) {
        // A face change cross-fades over the screen; the picture shows where it ends.
        EXPECT_TRUE(testing::spinUntil([&] { return widget.findChildren<FaceTransition*>().isEmpty(); })) << step;
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);   // laid out as it will be painted
        QApplication::processEvents();
        testing::savePng(widget, "journey-" + step);
    }

    struct SecondStart {
        int exitCode = -1;   // -1 when it did not end by itself
        std::string errors;
    };

    // Runs the built tessarin as a desktop does for a clicked link, in the same runtime folder.
    SecondStart startSecondTessarin(const std::string& link) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(config.path().string()));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tess-no-bus"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(TESS_TESSARIN), {QString::fromStdString(link)});
        // The event loop runs meanwhile: the running app takes the hand-over as it would.
        const bool ended = testing::spinUntil([&] { return second.state() == QProcess::NotRunning; });
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        const bool exited = ended && second.exitStatus() == QProcess::NormalExit;
        return {exited ? second.exitCode() : -1, second.readAllStandardError().toStdString()};
    }

    StatefulService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    TempFolder runtime;   // private (0700), as a runtime folder is
    TempFolder data;
    TempFolder config;
    std::shared_ptr<testing::RecordingUrlOpener> urlOpener = std::make_shared<testing::RecordingUrlOpener>();
    testing::GrantingAuthenticator authenticator;
    RecordingPushPlatform push;
    std::unique_ptr<TessarinApp> app;
    std::unique_ptr<InstanceGate> gate;

private:
    UnimplementedHandler previousHandler_;
};

// The dashboard, once it shows the account's credits; null when it never does.
DashboardView* awaitDashboardWithCredits(std::int64_t credits) {
    DashboardView* dashboard = awaitShown<DashboardView>();
    if (!dashboard) return nullptr;
    const bool loaded = testing::spinUntil([&] { return dashboard->creditPill()->value() == QString::number(credits); });
    return loaded ? dashboard : nullptr;
}

TEST_F(AppJourney, RegisterSignOutSignInCreateANoteAndRevealItFromASecondStart) {
    const QString username = QStringLiteral("journey_zoe");
    const QString typedNote = QStringLiteral("The door code is 4711 — keep it safe.");
    app->show();

    // Sign-in screen, then registration.
    LoginView* login = awaitShown<LoginView>();
    ASSERT_NE(login, nullptr) << "the signed-out screen did not appear";
    picture(app->window(), "01-sign-in");
    ASSERT_TRUE(login->registerLink()->tap());
    RegisterView* registration = awaitShown<RegisterView>();
    ASSERT_NE(registration, nullptr) << "the registration sheet did not open";
    testing::typeInto(registration->usernameField()->editor(), username);
    picture(*registration->window(), "02-register");
    ASSERT_TRUE(registration->createButton()->tap());
    ASSERT_TRUE(testing::spinUntil([&] { return registration->showsPassword(); })) << "no password shown";
    const std::string password = registration->passwordDisplay()->passwordText()->text().toStdString();
    EXPECT_FALSE(password.empty());
    picture(*registration->window(), "03-password");

    // Acknowledging the password signs the new account in.
    ASSERT_TRUE(registration->passwordDisplay()->acknowledgeButton()->tap());
    DashboardView* dashboard = awaitDashboardWithCredits(StatefulService::kFreeCredits);
    ASSERT_NE(dashboard, nullptr) << "the dashboard did not show the new account's credits";
    picture(app->window(), "04-dashboard");

    // Sign out from the settings tab; the service's session ends too.
    auto* tabs = shown<MainTabView>();
    ASSERT_NE(tabs, nullptr);
    TabBarItem* settingsTab = nullptr;
    for (int i = 0; i < tabs->tabBar()->count(); ++i) {
        if (tabs->tabBar()->item(i)->title() == QStringLiteral("Settings")) settingsTab = tabs->tabBar()->item(i);
    }
    ASSERT_NE(settingsTab, nullptr) << "no Settings tab";
    ASSERT_TRUE(settingsTab->tap());
    SettingsView* settings = awaitShown<SettingsView>();
    ASSERT_NE(settings, nullptr) << "the settings tab did not show";
    picture(app->window(), "05-settings");
    ASSERT_TRUE(settings->rows().signOut->tap());
    login = awaitShown<LoginView>();
    ASSERT_NE(login, nullptr) << "signing out did not return to the sign-in screen";
    EXPECT_TRUE(testing::spinUntil([&] { return service.sessionCount() == 0; })) << "the service session stayed open";
    picture(app->window(), "06-signed-out");

    // Sign in with the password the registration showed.
    testing::typeInto(login->usernameField()->editor(), username);
    testing::typeInto(login->passwordField()->editor(), QString::fromStdString(password));
    ASSERT_TRUE(login->signInButton()->tap());
    dashboard = awaitDashboardWithCredits(StatefulService::kFreeCredits);
    ASSERT_NE(dashboard, nullptr) << "signing in with the shown password did not reach the dashboard";
    picture(app->window(), "07-signed-in");

    // NEW NOTE: type the text, create it, read the shown link.
    ASSERT_TRUE(dashboard->newNoteCard()->tap());
    ASSERT_TRUE(testing::spinUntil([&] { return dashboard->composeSheet() && dashboard->composeSheet()->isVisible(); }));
    SheetDialog* composeSheet = dashboard->composeSheet();
    auto* composer = qobject_cast<ComposeSheetContent*>(composeSheet->content());
    ASSERT_NE(composer, nullptr);
    NoteComposeView* compose = composer->view();
    compose->contentEditor()->editor()->setFocus();
    typeKeys(compose->contentEditor()->editor(), typedNote);
    ASSERT_EQ(compose->contentEditor()->text(), typedNote);
    picture(*composeSheet, "08-compose");
    ASSERT_TRUE(compose->createButton()->tap());
    ASSERT_TRUE(testing::spinUntil([&] { return compose->showsCreatedFace(); })) << "the note was not created";
    const std::string link = compose->createdView()->linkRow()->link().toStdString();
    EXPECT_EQ(service.storedNoteCount(), 1u);
    nlohmann::json created;
    for (const auto& request : service.service().requests()) {
        if (request.method == "POST" && request.target == "/api/notes") created = nlohmann::json::parse(request.body);
    }
    ASSERT_TRUE(created.contains("tokenId"));
    ASSERT_EQ(link, noteShareURL(created.at("tokenId").get<std::string>(), link.substr(link.size() - 32)));
    picture(*composeSheet, "09-created");

    // A second start with the link hands it over and exits at once; the reveal sheet opens.
    const SecondStart second = startSecondTessarin(link);
    EXPECT_EQ(second.exitCode, 0) << "the second tessarin did not hand the link over and exit: " << second.errors;
    NoteRevealView* reveal = awaitShown<NoteRevealView>();
    ASSERT_NE(reveal, nullptr) << "the reveal sheet did not open for " << link;
    ASSERT_TRUE(testing::spinUntil([&] { return reveal->face() == NoteRevealView::Face::preReveal; }))
        << "the note's description did not load";
    picture(*reveal->window(), "10-reveal-sheet");

    // Reveal: the typed text shows, and the service no longer holds the note.
    ASSERT_TRUE(reveal->revealButton()->tap());
    ASSERT_TRUE(testing::spinUntil([&] { return reveal->face() == NoteRevealView::Face::revealed; }))
        << "the note was not revealed";
    EXPECT_EQ(reveal->noteText()->text(), typedNote);
    EXPECT_EQ(service.storedNoteCount(), 0u);
    picture(*reveal->window(), "11-revealed");
}

}  // namespace app_journey_test
}  // namespace
}  // namespace tess
