#include "ui/auth/RegisterView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/EventLoopSpin.h"
#include "tests/support/WorkBetweenTurns.h"
#include "ui/design/ScrollPage.h"

#include "core/api/APIClient.h"
#include "core/store/Gate.h"
#include "tests/ui_account/AccountScreen.h"
#include "tests/ui_design/InkSpan.h"
#include "ui/auth/PasswordRevealView.h"
#include "ui/design/TapTarget.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessScreen.h"
#include "ui/design/TessTextField.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"
#include "ui/design/TextLayouts.h"

namespace tess {
namespace {
namespace register_view_test {

using Feature = RegisterFeature;
using State = Feature::State;

// The registration sheet as a host shows it: on the screen background.
class Sheet : public TessScreen {
public:
    Sheet(ScopedStore<State, Feature::Action> store, std::shared_ptr<Pasteboard> pasteboard)
        : TessScreen([&] { return std::make_unique<RegisterView>(store, pasteboard); }) {}
    RegisterView* view() const { return static_cast<RegisterView*>(content()); }
};
using Screen = testing::AccountScreen<Feature, Sheet>;

Dependencies deps(Gate held, std::shared_ptr<std::atomic<int>> calls) {
    APIClient api = APIClient::unimplementedValue();
    api.register_ = [held, calls](const RegisterRequest& request, std::stop_token stop) {
        ++*calls;
        held.wait(stop);
        return RegisterResponse{true, request.username, "Xq7-pT2m-Lk9w", 5};
    };
    Dependencies d = Dependencies::test();
    d.set(api);
    return d;
}

TEST(RegisterView, FormThenPasswordDisplayBeforeAndAfterCopy) {
    Gate held;
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto pasteboard = std::make_shared<testing::RecordingPasteboard>();
    Screen screen(State{}, deps(held, calls), pasteboard);
    RegisterView* view = screen.view->view();
    screen.show();
    EXPECT_FALSE(view->errorBanner()->isVisible());
    EXPECT_EQ(view->usernameField()->placeholder(), "Username (2–30 chars, letters/numbers/-/_)");
    screen.png("register-form");

    testing::typeInto(view->usernameField()->editor(), " a ");
    view->createButton()->tap();
    QApplication::processEvents();
    EXPECT_EQ(view->errorBanner()->message(), "Username must be at least 2 characters.");
    screen.png("register-form-error");

    testing::typeInto(view->usernameField()->editor(), " zoe ");
    testing::pressReturn(view->usernameField()->editor());   // the name field's return sends nothing
    EXPECT_FALSE(screen.state().isLoading);
    testing::pressReturn(view->emailField()->editor());
    ASSERT_TRUE(screen.state().isLoading);
    EXPECT_FALSE(view->createButton()->tap());
    testing::pressReturn(view->emailField()->editor());       // still starts a second request
    ASSERT_TRUE(held.waitForArrivals(2));
    EXPECT_EQ(*calls, 2);
    held.open();
    screen.deliver();

    ASSERT_TRUE(view->showsPassword());
    PasswordRevealView* display = view->passwordDisplay();
    EXPECT_EQ(display->usernameText()->text(), " zoe ");   // as typed
    EXPECT_EQ(display->passwordText()->text(), "Xq7-pT2m-Lk9w");
    EXPECT_EQ(display->creditsLine()->text(), "You have 5 free credits to get started.");
    EXPECT_EQ(display->copyMark()->symbol(), "doc.on.doc");
    screen.png("register-password");

    display->copyButton()->tap();
    ASSERT_EQ(pasteboard->copies.size(), 1u);
    EXPECT_EQ(pasteboard->copies[0].text, "Xq7-pT2m-Lk9w");
    EXPECT_TRUE(pasteboard->copies[0].options.isSecret);
    EXPECT_EQ(pasteboard->copies[0].options.expiresAfter, std::chrono::seconds(120));
    EXPECT_EQ(display->copyMark()->symbol(), "checkmark");
    screen.png("register-password-copied");

    display->acknowledgeButton()->tap();
    EXPECT_EQ(screen.state().registeredPassword, "Xq7-pT2m-Lk9w");   // the parents act on it
}

// The user name's placeholder is wider than the field at the field's font: it is drawn smaller, whole,
// rather than cut off mid-word.
TEST(RegisterView, TheLongUsernamePlaceholderFitsItsField) {
    Gate held;
    Screen screen(State{}, deps(held, std::make_shared<std::atomic<int>>(0)),
                  std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        SCOPED_TRACE(style == InterfaceStyle::dark ? "dark" : "light");
        InterfaceStyleSource::forceStyle(screen.view.get(), style);
        QApplication::processEvents();
        const TessTextField& field = *screen.view->view()->usernameField();
        const QString full = QStringLiteral("Username (2–30 chars, letters/numbers/-/_)");
        const TessTextField::Placeholder shown = field.shownPlaceholder();
        EXPECT_EQ(shown.text, full);
        EXPECT_LT(shown.font.pixelSize(), TessFont::body().pixelSize());
        EXPECT_GE(shown.font.pixelSize(), 11);
        // A placeholder that fits keeps the field's own size.
        EXPECT_EQ(screen.view->view()->emailField()->shownPlaceholder().font.pixelSize(), TessFont::body().pixelSize());

        // In the picture the ink runs on to where the whole text ends, and stops inside the field.
        QLineEdit& editor = *field.editor();
        const QRect where(editor.mapTo(screen.view.get(), QPoint(0, 0)), editor.size());
        const QImage picture = screen.view->grab().toImage().copy(where);
        const QColor ground = picture.pixelColor(1, picture.height() / 2);
        const auto [leftmost, rightmost] = tess::testing::inkSpan(picture, ground);
        // It starts where typed text starts, and runs on to where the whole text ends.
        const int textLeft = editor.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int textWidth = QFontMetrics(shown.font).horizontalAdvance(full);
        EXPECT_NEAR(leftmost, textLeft, 3);
        EXPECT_GE(rightmost, textLeft + textWidth - 6);
        EXPECT_LT(rightmost, editor.width());
    }
    screen.png("register-form-placeholder");
}

// How much of `label`'s text its lines hold so far.
qsizetype laidOut(const TextLabel& label) {
    const QStringList lines = label.lines();
    qsizetype length = 0;
    for (const QString& line : lines) length += line.size();
    return length;
}

TEST(RegisterView, AHugeGeneratedPasswordNeverHoldsTheWindow) {
    // As the service may send it: 8 MiB of letters and digits, with nowhere to break a line.
    std::string password(8u << 20, 'a');
    std::mt19937 random(4);
    const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (char& c : password) c = alphabet[random() % alphabet.size()];
    APIClient api = APIClient::unimplementedValue();
    api.register_ = [password](const RegisterRequest& request, std::stop_token) {
        return RegisterResponse{true, request.username, password, 5};
    };
    Dependencies d = Dependencies::test();
    d.set(api);
    Screen screen(State{}, d, std::make_shared<testing::RecordingPasteboard>());
    RegisterView* view = screen.view->view();
    screen.show();
    testing::typeInto(view->usernameField()->editor(), "zoe");
    ASSERT_TRUE(view->createButton()->tap());

    // The password's layout work at every width, in characters, from its arrival on.
    const testing::WorkBetweenTurns turns([&]() -> long long {
        return view->showsPassword() ? view->passwordDisplay()->passwordText()->charactersLaidOut() : 0;
    });
    testing::spinFor(std::chrono::milliseconds(100));
    screen.deliver();
    ASSERT_TRUE(view->showsPassword());
    PasswordRevealView* display = view->passwordDisplay();
    TextLabel* shown = display->passwordText();
    // Shown and painted; the whole password is laid out in the end, line after line.
    ASSERT_TRUE(testing::spinWhileProgressing([&] { return laidOut(*shown) >= static_cast<qsizetype>(password.size()); },
                                              [&] { return static_cast<long long>(laidOut(*shown)); }));
    // Scrolled to its middle, where a line of it shows.
    QScrollArea* scroll = screen.view->scrollArea();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    testing::spinFor(std::chrono::milliseconds(200));
    const long long most = turns.most();
    EXPECT_EQ(shown->lines().join(QString()), QString::fromStdString(password));
    screen.png("register-password-huge");
    const QRect visible(shown->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
    EXPECT_TRUE(shown->rect().intersects(visible)) << "the middle of the password is in view";
    EXPECT_EQ(shown->height(), shown->heightForWidth(shown->width()));
    EXPECT_GT(shown->height(), 100000);
    // Laid out in one go, the text would hold the window for its whole layout; in slices the loop
    // turns after each one, and no more than a new width's first window of lines joins one, however
    // many widths the layout of the screen asks about. Counted in characters, which no machine
    // changes.
    EXPECT_GE(shown->charactersLaidOut(), static_cast<long long>(password.size()));
    EXPECT_LE(most, TextLayouts::kSlice + 2 * PlainTextBlock::kWholeLayoutLimit)
        << most << " characters of " << password.size() << " in one turn of the loop, in " << turns.turns() << " turns";
}

TEST(RegisterView, TheSignInLinkReportsUpward) {
    Gate held;
    auto calls = std::make_shared<std::atomic<int>>(0);
    Screen screen(State{}, deps(held, calls), std::make_shared<testing::RecordingPasteboard>());
    screen.show();
    EXPECT_TRUE(screen.view->view()->signInLink()->tap());
    EXPECT_EQ(*calls, 0);
}

}  // namespace register_view_test
}  // namespace
}  // namespace tess
