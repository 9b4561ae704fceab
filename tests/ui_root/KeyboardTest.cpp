// The real screens and sheets from the keyboard alone: where typed text lands as each appears,
// what Return, Escape and Tab do. Keys go to whatever has the focus, as a user's would.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Store.h"
#include "tests/shell/GateFixture.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_root/RootWindow.h"
#include "tests/ui_root/ShellFakes.h"
#include "tests/ui_root/SignedIn.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/ChatTabView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RootView.h"
#include "ui/app/SheetDialog.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/RegisterView.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace keyboard_test {

using State = AppFeature::State;
using Action = AppFeature::Action;
using Tab = MainTabFeature::State::Tab;

// The root window, with ways to the tabs and their sheets.
struct Window : testing::RootWindow {
    void toTabs(MainTabFeature::Action action) {
        store->send(AppFeature::Authenticated{std::move(action)});
        QApplication::processEvents();
    }
    void signInAs(const std::string& name) {
        store->send(testing::signedIn(name));
        QApplication::processEvents();
    }
    // The composer's sheet, opened as the dashboard's button opens it, and active.
    SheetDialog* openCompose() {
        toTabs(MainTabFeature::Binding::set(&MainTabFeature::State::showingCompose, true));
        SheetDialog* sheet = tabs()->sheet(MainTabView::Sheet::compose);
        if (sheet) activate(*sheet);
        return sheet;
    }
    QDialog* openNewStream() {
        toTabs(MainTabFeature::Binding::set(&MainTabFeature::State::selectedTab, Tab::streams));
        toTabs(MainTabFeature::StreamsTab{StreamsTabFeature::CreateTapped{}});
        QDialog* sheet = tabs()->streamsTab()->createSheet();
        if (sheet) activate(*sheet);
        return sheet;
    }
    template <class Inner, class Outer>
    int sentToTabs() const {
        int n = 0;
        for (const auto& a : log.all<AppFeature::Authenticated>()) {
            if (const auto* outer = std::get_if<Outer>(&a.action)) n += std::holds_alternative<Inner>(outer->action) ? 1 : 0;
        }
        return n;
    }

};

QWidget* focused() { return QApplication::focusWidget(); }

// Types into whatever has the keyboard, as a user does.
void type(const QString& text) {
    ASSERT_NE(focused(), nullptr) << "the keyboard reaches no widget";
    QTest::keyClicks(focused(), text);
    QApplication::processEvents();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(focused(), nullptr) << "the keyboard reaches no widget";
    QTest::keyClick(focused(), key, modifiers);
    QApplication::processEvents();
}

QString textOf(const TessTextField* field) { return field ? field->text() : QStringLiteral("<no field>"); }

TEST(Keyboard, TextTypedAsAScreenOrSheetAppearsLandsInItsFirstField) {
    const struct {
        const char* name;
        // Brings the screen or sheet up; returns the text of the field that should have the text.
        std::function<std::function<QString()>(Window&)> open;
    } table[] = {
        {"sign-in", [](Window& w) { return std::function<QString()>([&w] { return textOf(w.signIn()->loginView()->usernameField()); }); }},
        {"registration",
         [](Window& w) {
             w.signIn()->loginView()->registerLink()->tap();
             QApplication::processEvents();
             if (SheetDialog* sheet = w.signIn()->registerSheet()) Window::activate(*sheet);
             return std::function<QString()>([&w] {
                 return w.signIn() && w.signIn()->registerView() ? textOf(w.signIn()->registerView()->usernameField()) : QString();
             });
         }},
        {"sign-in after signing out",
         [](Window& w) {
             w.signInAs("Ada");
             w.toTabs(MainTabFeature::Settings{SettingsFeature::LogoutConfirmed{}});
             return std::function<QString()>([&w] { return w.signIn() ? textOf(w.signIn()->loginView()->usernameField()) : QString(); });
         }},
        {"new note",
         [](Window& w) {
             w.signInAs("Ada");
             SheetDialog* sheet = w.openCompose();
             return std::function<QString()>([sheet = QPointer<SheetDialog>(sheet)] {
                 auto* compose = sheet ? qobject_cast<NoteComposeView*>(sheet->content()) : nullptr;
                 return compose ? textOf(compose->titleField()) : QString();
             });
         }},
        {"new stream",
         [](Window& w) {
             w.signInAs("Ada");
             w.openNewStream();
             return std::function<QString()>([&w] {
                 StreamCreateView* create = w.tabs()->streamsTab()->createView();
                 return create ? textOf(create->titleField()) : QString();
             });
         }},
        {"chat join",
         [](Window& w) {
             w.signInAs("Ada");
             w.toTabs(MainTabFeature::Binding::set(&MainTabFeature::State::selectedTab, Tab::chat));
             return std::function<QString()>([&w] { return textOf(w.tabs()->chatTab()->field()); });
         }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        Window window;
        const auto landed = c.open(window);
        type(QStringLiteral("typed"));
        EXPECT_EQ(landed(), QStringLiteral("typed"));
    }
}

TEST(Keyboard, ReturnRightAfterNewNoteOpensLeavesTheComposerOpen) {
    Window window;
    window.signInAs("Ada");
    QPointer<SheetDialog> sheet = window.openCompose();
    ASSERT_NE(sheet, nullptr);
    press(Qt::Key_Return);
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_TRUE(std::get<MainTabFeature::State>(window.store->state()).showingCompose);
    EXPECT_EQ((window.sentToTabs<NoteComposeFeature::Dismiss, MainTabFeature::NoteCompose>()), 0);
    testing::savePng(*sheet, "keyboard-compose-after-return");
}

TEST(Keyboard, EscapeClosesASheetAsItsCancelDoes) {
    {
        SCOPED_TRACE("new note");
        Window window;
        window.signInAs("Ada");
        QPointer<SheetDialog> sheet = window.openCompose();
        ASSERT_NE(sheet, nullptr);
        type(QStringLiteral("draft"));
        press(Qt::Key_Escape);
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        EXPECT_FALSE(std::get<MainTabFeature::State>(window.store->state()).showingCompose);
        EXPECT_EQ((window.sentToTabs<NoteComposeFeature::Dismiss, MainTabFeature::NoteCompose>()), 1);
        // Cancel starts the composer over, as a swipe would not.
        EXPECT_EQ(std::get<MainTabFeature::State>(window.store->state()).noteCompose.title, "");
    }
    {
        SCOPED_TRACE("new stream");
        Window window;
        window.signInAs("Ada");
        QPointer<QDialog> sheet = window.openNewStream();
        ASSERT_NE(sheet, nullptr);
        press(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        EXPECT_FALSE(std::get<MainTabFeature::State>(window.store->state()).streamsTab.showingCreate);
        EXPECT_EQ((window.sentToTabs<StreamsTabFeature::DismissCreate, MainTabFeature::StreamsTab>()), 1);
    }
}

// The widgets Tab reaches from the first field on, until it comes back round.
std::vector<QWidget*> tabRound(QWidget& window) {
    std::vector<QWidget*> reached{focused()};
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        if (focused() == reached.front() || !focused() || focused()->window() != &window) break;
        reached.push_back(focused());
    }
    return reached;
}

// Each one on a lower line of the screen than the one before, or on the same line further right.
void expectTopToBottom(const std::vector<QWidget*>& reached, QWidget& window) {
    const auto area = [&window](const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
    for (std::size_t i = 1; i < reached.size(); ++i) {
        const QRect before = area(reached[i - 1]);
        const QRect now = area(reached[i]);
        const bool sameLine = now.top() <= before.bottom() && before.top() <= now.bottom();
        EXPECT_TRUE(sameLine ? now.left() > before.left() : now.top() > before.bottom())
            << "stop " << i << " (" << reached[i]->metaObject()->className() << ") at " << now.x() << "," << now.y()
            << " after " << reached[i - 1]->metaObject()->className() << " at " << before.x() << "," << before.y();
    }
}

TEST(Keyboard, TabGoesDownTheSignInScreen) {
    Window window;
    LoginView* login = window.signIn()->loginView();
    ASSERT_EQ(focused(), login->usernameField()->editor());
    const auto reached = tabRound(*window.view);
    const std::vector<QWidget*> expected = {login->usernameField()->editor(), login->passwordField()->editor(),
                                            login->rememberSwitch(), login->signInButton(), login->registerLink()};
    EXPECT_EQ(reached, expected);
    expectTopToBottom(reached, *window.view);
}

TEST(Keyboard, TypedCredentialsSignInAndTabGoesDownTheNewNoteSheet) {
    Window window;
    type(QStringLiteral("ada"));
    press(Qt::Key_Tab);
    type(QStringLiteral("pw"));
    const auto& form = std::get<AuthFlowFeature::State>(window.store->state()).login;
    EXPECT_EQ(form.username, "ada");
    EXPECT_EQ(form.password, "pw");
    // Return in Password signs in.
    press(Qt::Key_Return);
    ASSERT_TRUE(testing::spinUntil([&] { return window.tabs() != nullptr; }));
    int tapped = 0;
    for (const auto& a : window.log.all<AppFeature::Unauthenticated>()) {
        const auto* login = std::get_if<AuthFlowFeature::Login>(&a.action);
        tapped += login && std::holds_alternative<LoginFeature::LoginTapped>(login->action) ? 1 : 0;
    }
    EXPECT_EQ(tapped, 1);

    SheetDialog* sheet = window.openCompose();
    ASSERT_NE(sheet, nullptr);
    auto* compose = qobject_cast<NoteComposeView*>(sheet->content());
    ASSERT_NE(compose, nullptr);
    ASSERT_EQ(focused(), compose->titleField()->editor());
    const auto reached = tabRound(*sheet);
    ASSERT_GE(reached.size(), 3u);
    EXPECT_EQ(reached[1], compose->contentEditor()->editor());
    // The bar's Cancel comes last, round from the bottom, never between the fields.
    const auto cancel = std::find(reached.begin(), reached.end(), sheet->button());
    EXPECT_TRUE(cancel == reached.end() || cancel == reached.end() - 1);
    expectTopToBottom(std::vector<QWidget*>(reached.begin(), cancel), *sheet);
}

}  // namespace keyboard_test
}  // namespace
}  // namespace tess
