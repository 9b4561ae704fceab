#include "ui/app/DashboardView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/ui_app/DashboardScreen.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/RevealInputView.h"
#include "ui/app/SheetDialog.h"
#include "ui/design/QRScannerSheet.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/notes/FaceTransition.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/notes/NoteCreatedView.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/BarTextButton.h"
#include "ui/scanner/QRScannerView.h"

namespace tess {
namespace {
namespace dashboard_sheets_test {

using testing::DashboardScreen;
using testing::waitUntil;
using Feature = DashboardFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;

const std::string kToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

NoteComposeView* composer(DashboardView& view) {
    auto* content = view.composeSheet() ? qobject_cast<ComposeSheetContent*>(view.composeSheet()->content()) : nullptr;
    return content ? content->view() : nullptr;
}

void saveSheet(SheetDialog& sheet, const std::string& name) {
    QApplication::processEvents();
    testing::saveLightAndDarkPngs(sheet, name, name + "-dark");
}

TEST(DashboardSheets, ComposerOpensFreshAndClosesByCancelOrWindow) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;
    ASSERT_TRUE(view.newNoteCard()->tap());
    ASSERT_TRUE(view.showingCompose());
    ASSERT_NE(view.composeSheet(), nullptr);
    SheetDialog& sheet = *view.composeSheet();
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_NE(sheet.bar(), nullptr);
    EXPECT_EQ(sheet.bar()->title(), "New Note");
    EXPECT_EQ(sheet.button()->text(), "Cancel");
    ASSERT_NE(composer(view), nullptr);
    testing::typeInto(composer(view)->titleField()->editor(), "Groceries");
    saveSheet(sheet, "dashboard-compose-sheet");
    // A second tap while it is open changes nothing.
    view.newNoteCard()->tap();
    EXPECT_EQ(view.composeSheet(), &sheet);

    QPointer<SheetDialog> first(&sheet);
    ASSERT_TRUE(sheet.button()->tap());
    EXPECT_FALSE(view.showingCompose());
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); })) << "the sheet and its store end";

    // Every opening starts from the composer's initial state; the window's close is the swipe.
    view.newNoteCard()->tap();
    ASSERT_NE(composer(view), nullptr);
    EXPECT_TRUE(composer(view)->titleField()->text().isEmpty());
    QPointer<SheetDialog> second(view.composeSheet());
    second->close();
    EXPECT_FALSE(view.showingCompose());
    ASSERT_TRUE(waitUntil([&] { return second.isNull(); }));

    // Escape counts the same.
    view.newNoteCard()->tap();
    QPointer<SheetDialog> third(view.composeSheet());
    third->reject();
    EXPECT_FALSE(view.showingCompose());
    ASSERT_TRUE(waitUntil([&] { return third.isNull(); }));
    for (const Action& a : *screen.actions) EXPECT_TRUE(std::holds_alternative<Binding>(a)) << "the dashboard hears nothing";
}

TEST(DashboardSheets, CreatedNoteSharesThroughTheDialogAndDoneCloses) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;
    view.newNoteCard()->tap();
    NoteComposeView* compose = composer(view);
    ASSERT_NE(compose, nullptr);
    compose->contentEditor()->editor()->setPlainText("the door code 4711");
    ASSERT_TRUE(compose->createButton()->tap());
    ASSERT_TRUE(waitUntil([&] { return compose->showsCreatedFace(); }));
    NoteCreatedView& created = *compose->createdView();
    // The cross-fade to the created note ends on its own.
    ASSERT_TRUE(waitUntil([&] { return compose->findChild<FaceTransition*>() == nullptr; }));
    saveSheet(*view.composeSheet(), "dashboard-compose-created");

    ASSERT_TRUE(created.shareButton()->tap());
    ASSERT_TRUE(waitUntil([&] { return !screen.share->requests.empty(); }));
    EXPECT_EQ(screen.share->requests[0].items, std::vector<std::string>{created.note().shareURL()});
    EXPECT_TRUE(view.showingCompose()) << "sharing leaves the sheet open";

    QPointer<SheetDialog> sheet(view.composeSheet());
    ASSERT_TRUE(created.doneButton()->tap());
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_FALSE(view.showingCompose());
    EXPECT_TRUE(screen.actions->empty()) << "creating a note reloads nothing here";
}

TEST(DashboardSheets, ScannerResultGoesThroughTheRevealField) {
    DashboardScreen screen;
    DashboardView& view = *screen.view;

    // Closed by its own button: nothing is sent.
    ASSERT_TRUE(view.qrButton()->tap());
    ASSERT_TRUE(view.showingQRScanner());
    ASSERT_NE(view.scanner(), nullptr);
    ASSERT_TRUE(view.scanner()->isAvailable()) << "the scanner module is loaded from the build folder";
    EXPECT_EQ(view.scannerSheet()->bar(), nullptr) << "the scanner brings its own close button";
    // What the desktop's title bar shows.
    ASSERT_NE(view.scannerSheet()->windowHandle(), nullptr);
    EXPECT_EQ(view.scannerSheet()->windowHandle()->title(), QStringLiteral("Scan QR Code"));
    saveSheet(*view.scannerSheet(), "dashboard-scanner");
    QPointer<SheetDialog> sheet(view.scannerSheet());
    ASSERT_TRUE(view.scanner()->closeButton()->tap());
    EXPECT_FALSE(view.showingQRScanner());
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(screen.actions->empty());

    // A note link read with the field closed: the reveal is asked for, the field stays closed and empty.
    view.qrButton()->tap();
    sheet = view.scannerSheet();
    const QString link = QStringLiteral("https://tessarin.net/note/") + QString::fromStdString(kToken);
    qobject_cast<QRScannerView*>(view.scanner()->scanner())->processFrame(testing::cameraFrame(testing::qrScene({link})));
    ASSERT_TRUE(waitUntil([&] { return !view.showingQRScanner(); }));
    EXPECT_EQ(*screen.actions, (std::vector<Action>{Binding::set(&State::revealInput, link.toStdString()),
                                                     Feature::RevealInputSubmitted{}, Feature::NavigateToReveal{kToken}}));
    EXPECT_FALSE(screen.state().showingRevealInput);
    EXPECT_TRUE(screen.state().revealInput.empty());
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    // Text that is no link stays in the field, which is opened later to show it; the field's own
    // scan button opens the same scanner, and Escape closes it.
    view.qrButton()->tap();
    qobject_cast<QRScannerView*>(view.scanner()->scanner())->processFrame(testing::cameraFrame(testing::qrScene({QStringLiteral("hello there")})));
    ASSERT_TRUE(waitUntil([&] { return !view.showingQRScanner(); }));
    EXPECT_EQ(screen.state().revealInput, "hello there");
    EXPECT_FALSE(screen.state().showingRevealInput);
    view.revealButton()->tap();
    EXPECT_EQ(view.revealField()->text(), "hello there");
    ASSERT_TRUE(view.revealField()->scanButton()->tap());
    ASSERT_TRUE(view.showingQRScanner());
    view.scannerSheet()->reject();
    EXPECT_FALSE(view.showingQRScanner());
    EXPECT_EQ(screen.state().revealInput, "hello there");
}

TEST(DashboardSheets, SheetsEndWithTheScreen) {
    auto screen = std::make_unique<DashboardScreen>();
    screen->view->newNoteCard()->tap();
    QPointer<SheetDialog> sheet(screen->view->composeSheet());
    ASSERT_FALSE(sheet.isNull());
    screen->view.reset();
    EXPECT_TRUE(sheet.isNull());
}

}  // namespace dashboard_sheets_test
}  // namespace
}  // namespace tess
