#include "app/PamLibrary.h"
#include "app/PamOwnerAuthenticator.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "tests/notes/TempFolder.h"
#include "tests/ui_notes/ColourContrast.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/app/AppLockView.h"
#include "ui/app/BiometricLockWrapper.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/WindowTitleRoom.h"

namespace tess {
namespace {
namespace app_lock_test {

namespace fs = std::filesystem;
using testing::contrast;

bool spinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

std::string userName() { return getpwuid(getuid())->pw_name; }

// A PAM service "tessarin" for this test only, read through pam_wrapper. "{passdb}" in a stack
// names the test's password file, where the user running the test has the password "right horse".
class PamStack {
public:
    static constexpr const char* kPasswords =
        "auth required " TESS_PAM_MODULES "/pam_matrix.so passdb={passdb}\n"
        "account required " TESS_PAM_MODULES "/pam_matrix.so passdb={passdb}\n";

    explicit PamStack(std::string stack) {
        for (std::size_t at; (at = stack.find("{passdb}")) != std::string::npos;) stack.replace(at, 8, passdb().string());
        std::ofstream(folder_.path() / "tessarin") << stack;
        std::ofstream(passdb()) << userName() << ":right horse:tessarin\n";
        // Left set afterwards: adding it again would grow the environment while other threads read it.
        setenv("PAM_WRAPPER_SERVICE_DIR", folder_.path().c_str(), 1);
        startWrapper();
    }
    fs::path passdb() const { return folder_.path() / "passdb"; }

private:
    // pam_wrapper sets itself up at the process's first PAM call: it copies the stacks and adds
    // PAM_WRAPPER_RUNTIME_DIR to the environment. That call is made here, on the main thread before
    // any other thread runs. Left to the lock's first check, the setenv ran on its worker thread
    // while Qt's threads called getenv, and glibc frees the old environment array when it moves it
    // to grow: those tests crashed now and then.
    static void startWrapper() {
        const auto pam = PamLibrary::shared();
        ASSERT_NE(pam, nullptr);
        const pam_conv refuse{[](int, const pam_message**, pam_response**, void*) { return PAM_CONV_ERR; }, nullptr};
        pam_handle_t* handle = nullptr;
        const int status = pam->start("tessarin", userName().c_str(), &refuse, &handle);
        if (handle) pam->end(handle, status);
    }

    testing::TempFolder folder_;
};

// The content the lock wraps: counts how often a new one appeared, as RootView's launch action would.
struct Content {
    int launches = 0;
    QPointer<QWidget> current;

    BiometricLockWrapper::ContentFactory factory() {
        return [this] {
            auto widget = std::make_unique<QWidget>();
            current = widget.get();
            ++launches;  // RootView sends appLaunched when it appears
            return widget;
        };
    }
};

struct LockedApp {
    PamOwnerAuthenticator authenticator;
    Content content;
    bool enabled = true;
    QWidget window;
    BiometricLockWrapper* lock;

    LockedApp() {
        lock = new BiometricLockWrapper(content.factory(), [this] { return enabled; }, authenticator);
        authenticator.setPromptAnchor([this]() -> QWidget* { return lock->lockView(); });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(lock);
        window.resize(390, 844);
        window.show();
        QApplication::processEvents();
    }
    // Away: the lock screen is made and shown behind the minimised window.
    void minimiseOnly() {
        window.setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
    }
    void restore() {
        window.setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
    }
    void minimise() {
        minimiseOnly();
        restore();
    }
};

std::vector<QDialog*> openPrompts() {
    std::vector<QDialog*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible()) open.push_back(dialog);
    }
    return open;
}

QDialog* openPrompt() {
    const auto open = openPrompts();
    return open.empty() ? nullptr : open.front();
}

QDialog* waitForPrompt() {
    QDialog* dialog = nullptr;
    spinUntil([&] { return (dialog = openPrompt()) != nullptr; });
    return dialog;
}

// The colour inside `area` that stands out most from `ground`: the ink of what is written there.
QColor inkOf(const QImage& picture, const QRect& area, const QColor& ground) {
    QColor ink = ground;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (contrast(c, ground) > contrast(ink, ground)) ink = c;
        }
    }
    return ink;
}

void answer(QDialog* dialog, const QString& password) {
    dialog->findChild<QLineEdit*>()->setText(password);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(AppLock, ColdStartIsNeverLockedAndMinimisingLocksFocusLossDoesNot) {
    PamStack pam("auth required pam_deny.so\n");
    LockedApp app;
    EXPECT_FALSE(app.lock->isLocked());
    EXPECT_EQ(app.content.launches, 1);
    QApplication::setActiveWindow(nullptr);  // focus goes elsewhere
    QApplication::processEvents();
    EXPECT_FALSE(app.lock->isLocked());

    app.enabled = false;
    app.minimise();
    EXPECT_FALSE(app.lock->isLocked()) << "the switch is off";

    app.enabled = true;
    app.minimise();
    EXPECT_TRUE(app.lock->isLocked());
    EXPECT_FALSE(app.content.current) << "the content is destroyed while locked";
    ASSERT_NE(app.lock->lockView(), nullptr);
    testing::savePng(app.window, "app-lock");
}

TEST(AppLock, TheRightPasswordUnlocksIntoANewContent) {
    PamStack pam(PamStack::kPasswords);
    LockedApp app;
    app.minimise();
    QDialog* prompt = waitForPrompt();
    ASSERT_NE(prompt, nullptr) << "the lock screen asks once by itself";
    EXPECT_EQ(prompt->windowTitle(), "Unlock Tessarin");
    EXPECT_GE(prompt->width(), WindowTitleRoom::widthFor(prompt->windowTitle())) << "the title bar shows it whole";
    EXPECT_EQ(prompt->findChild<QLineEdit*>()->echoMode(), QLineEdit::Password);
    testing::savePng(*prompt, "app-lock-prompt");
    answer(prompt, QStringLiteral("right horse"));
    ASSERT_TRUE(spinUntil([&] { return !app.lock->isLocked() || app.lock->content(); }));
    EXPECT_TRUE(spinUntil([&] { return app.content.launches == 2; }));
    EXPECT_TRUE(app.content.current);
}

TEST(AppLock, AWrongPasswordOrCancelKeepsItAndUnlockAsksAgain) {
    PamStack pam(PamStack::kPasswords);
    LockedApp app;
    app.minimise();
    QDialog* prompt = waitForPrompt();
    ASSERT_NE(prompt, nullptr);
    answer(prompt, QStringLiteral("wrong horse"));
    ASSERT_TRUE(spinUntil([&] { return !app.lock->lockView()->isAuthenticating(); }));
    EXPECT_TRUE(app.lock->isLocked());
    EXPECT_EQ(app.lock->lockView()->notice(), "") << "a refusal is silent";

    ASSERT_TRUE(app.lock->lockView()->unlockButton()->tap());
    prompt = waitForPrompt();
    ASSERT_NE(prompt, nullptr) << "Unlock asks again";
    prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(spinUntil([&] { return !app.lock->lockView()->isAuthenticating(); }));
    EXPECT_TRUE(app.lock->isLocked());
    EXPECT_EQ(app.lock->lockView()->notice(), "");
    EXPECT_EQ(app.content.launches, 1);
}

TEST(AppLock, NothingAsksWhileMinimisedAndRestoringAsksExactlyOnce) {
    PamStack pam(PamStack::kPasswords);
    LockedApp app;
    app.minimiseOnly();
    ASSERT_TRUE(app.lock->isLocked());
    ASSERT_NE(app.lock->lockView(), nullptr);
    EXPECT_TRUE(app.lock->lockView()->isVisible()) << "the lock screen is in place before the user is back";
    EXPECT_FALSE(app.lock->lockView()->isAuthenticating()) << "no check starts while the user is away";
    EXPECT_TRUE(openPrompts().empty());

    app.restore();
    QDialog* prompt = waitForPrompt();
    ASSERT_NE(prompt, nullptr) << "the user is back: the lock screen asks by itself";
    // Coming forward again (activated, restored once more) asks nothing more.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&app.window, &activate);
    app.restore();
    QApplication::processEvents();
    EXPECT_EQ(openPrompts().size(), 1u);
    EXPECT_EQ(prompt->parentWidget(), &app.window) << "the prompt opens over the window that asks";

    answer(prompt, QStringLiteral("right horse"));
    ASSERT_TRUE(spinUntil([&] { return !app.lock->isLocked(); }));
    EXPECT_TRUE(spinUntil([&] { return app.content.launches == 2; }));
}

TEST(AppLock, TheLockScreenAndItsPromptTakeTheLookOfTheScreenTheyReplace) {
    struct Case {
        const char* picture;
        std::optional<InterfaceStyle> contentLook;  // none: the desktop's, light offscreen
        InterfaceStyle expected;
    };
    const Case cases[] = {
        {"dark", InterfaceStyle::dark, InterfaceStyle::dark},
        {"light", std::nullopt, InterfaceStyle::light},
    };
    PamStack pam(PamStack::kPasswords);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LockedApp app;
        ASSERT_TRUE(app.content.current);
        if (c.contentLook) InterfaceStyleSource::forceStyle(app.content.current, *c.contentLook);
        app.minimise();
        QDialog* prompt = waitForPrompt();
        ASSERT_NE(prompt, nullptr);
        QApplication::processEvents();

        const QImage lockFace = app.window.grab().toImage();
        testing::savePng(app.window, std::string("app-lock-") + c.picture);
        const QColor ground = TessColors::surface().resolve(c.expected);
        EXPECT_EQ(lockFace.pixelColor(5, 5), ground);
        EXPECT_EQ(lockFace.pixelColor(lockFace.width() - 5, lockFace.height() - 5), ground);
        EXPECT_GT(contrast(inkOf(lockFace, lockFace.rect().adjusted(0, 300, 0, -300), ground), ground), 4.5)
            << "the lock screen's texts stand out from its ground";

        const QImage promptFace = prompt->grab().toImage();
        testing::savePng(*prompt, std::string("app-lock-prompt-") + c.picture);
        EXPECT_EQ(promptFace.pixelColor(2, 2), ground) << "the prompt's ground";
        auto* field = prompt->findChild<QLineEdit*>();
        const QImage fieldFace = field->grab().toImage();
        EXPECT_EQ(fieldFace.pixelColor(fieldFace.width() / 2, fieldFace.height() / 2),
                  TessColors::surfaceVariant().resolve(c.expected))
            << "the password field's ground";
        auto* label = prompt->findChild<QLabel*>();
        const QImage labelFace = label->grab().toImage();
        EXPECT_GT(contrast(inkOf(labelFace, labelFace.rect(), ground), ground), 4.5) << "the prompt's text";

        prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(spinUntil([&] { return !app.lock->lockView()->isAuthenticating(); }));
    }
}

TEST(AppLock, AMissingModuleKeepsItWithANotice) {
    PamStack pam("auth required pam_tessarin_nonexistent.so\naccount required pam_tessarin_nonexistent.so\n");
    LockedApp app;
    app.minimise();
    ASSERT_TRUE(spinUntil([&] { return !app.lock->lockView()->notice().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(openPrompt(), nullptr);
    EXPECT_TRUE(app.lock->isLocked());
    EXPECT_EQ(app.lock->lockView()->notice().count(u'\n'), 0);
    EXPECT_EQ(app.content.launches, 1);
    testing::savePng(app.window, "app-lock-notice");
}

TEST(AppLock, PamPermitUnlocksWithoutADialog) {
    PamStack pam("auth required pam_permit.so\naccount required pam_permit.so\n");
    LockedApp app;
    app.minimise();
    ASSERT_TRUE(spinUntil([&] { return !app.lock->isLocked(); }));
    EXPECT_EQ(openPrompt(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return app.content.launches == 2; }));
}

}  // namespace app_lock_test
}  // namespace
}  // namespace tess
