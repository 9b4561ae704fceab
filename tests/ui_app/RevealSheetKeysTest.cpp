// A note link's reveal sheet from the keyboard: its Done holds no first focus, so Return right
// after it opens leaves it open, and Tab still reaches the screen's controls.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/SheetDialog.h"
#include "ui/notes/NoteRevealView.h"

namespace tess {
namespace {
namespace reveal_sheet_keys_test {

using testing::MainTabScreen;
using testing::waitUntil;
using Feature = MainTabFeature;
using Action = Feature::Action;
using Sheet = MainTabView::Sheet;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

void pressOnFocus(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "the keyboard reaches no widget";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

TEST(RevealSheetKeys, ReturnAsTheSheetOpensNeitherClosesItNorRunsDone) {
    MainTabScreen screen;
    QApplication::setActiveWindow(screen.view.get());
    const std::size_t start = screen.mark();
    screen.send(Feature::OpenDeepLink{kToken});
    QPointer<SheetDialog> sheet = screen.view->sheet(Sheet::reveal);
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    QApplication::processEvents();
    auto* content = qobject_cast<RevealSheetContent*>(sheet->content());
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(waitUntil([&] { return content->store().state().meta.has_value(); }));
    QApplication::processEvents();

    ASSERT_NE(QApplication::focusWidget(), screen.view->sheetButton(Sheet::reveal));
    pressOnFocus(Qt::Key_Return);
    EXPECT_TRUE(sheet && sheet->isVisible());
    for (const auto& action : screen.sentSince(start)) EXPECT_FALSE(action == Action(Feature::DismissDeepLink{}));

    // Tab goes on to a control of the sheet.
    pressOnFocus(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), sheet.data());
}

}  // namespace reveal_sheet_keys_test
}  // namespace
}  // namespace tess
