// The focus rings of the controls that drew none that could be seen: the QR sheet's Done, the team
// role picker, the buttons of the share dialog and of message boxes, in both looks; and the
// dashboard's credit pill, which does nothing and so takes no Tab stop.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui_app/DashboardScreen.h"
#include "tests/ui_design/FocusPage.h"
#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/DashboardView.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/ConfirmationDialog.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/KeyboardIntent.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessPalette.h"
#include "ui/notes/QRSheetView.h"
#include "ui/platform/ShareDialog.h"
#include "ui/teams/RolePicker.h"

namespace tess {
namespace {
namespace control_rings_test {

using testing::FocusPage;
using testing::near;

const char* ringLookName(InterfaceStyle style) { return style == InterfaceStyle::dark ? "dark" : "light"; }

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The control's left edge half-way down, as the window shows it.
QColor ringPixel(QWidget& control) { return control.grab().toImage().pixelColor(1, control.height() / 2); }

TEST(ControlRings, TheQRSheetsDoneIsTheSharedControlAndItsRingStandsOutInBothLooks) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        SCOPED_TRACE(ringLookName(style));
        auto* sheet = new QRSheetView(PendingNote{std::string(32, 'a'), std::string(32, 'b')}, [] {}, nullptr);
        sheet->setFixedSize(360, 560);
        FocusPage page(sheet, style);
        BarTextButton* done = sheet->doneButton();
        const QColor before = ringPixel(*done);
        page.tabIntoControl();
        ASSERT_TRUE(done->hasFocus()) << "Done is the sheet's first stop";
        ASSERT_TRUE(done->showsFocusRing());
        const QColor ring = ringPixel(*done);
        page.grab().save(QDir(testing::artifactFolder()).filePath(QStringLiteral("ring-qr-done-%1.png").arg(ringLookName(style))));
        EXPECT_TRUE(near(ring, TessColors::primary().resolve(done))) << ring.name().toStdString();
        // Against the sheet's own ground (black in the dark look), not a box of its own.
        EXPECT_GT(distance(ring, before), 200) << ring.name().toStdString() << " on " << before.name().toStdString();
    }
}

TEST(ControlRings, TheRolePickerRingsLikeOurControlsForTheKeyboardOnly) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        SCOPED_TRACE(ringLookName(style));
        KeyboardIntent::watch();   // as the program does at its start
        auto* picker = new RolePicker([](InviteRole) {});
        FocusPage page(picker, style);
        const QColor accent = TessColors::primary().resolve(picker);
        EXPECT_FALSE(near(ringPixel(*picker), accent, 24));
        page.tabIntoControl();
        ASSERT_TRUE(picker->hasFocus());
        page.grab().save(QDir(testing::artifactFolder()).filePath(QStringLiteral("ring-role-picker-%1.png").arg(ringLookName(style))));
        EXPECT_TRUE(near(ringPixel(*picker), accent)) << ringPixel(*picker).name().toStdString();
        // Focus put there otherwise (no key) draws nothing.
        page.restFocus();
        picker->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(near(ringPixel(*picker), accent, 24));
    }
}

// Tabs from where the dialog starts until a push button has the keyboard; null if none does.
QPushButton* tabToAButton(QDialog& dialog) {
    for (int i = 0; i < 6; ++i) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        testing::pressKey(from, Qt::Key_Tab);
        QApplication::processEvents();
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) return button;
    }
    return nullptr;
}

TEST(ControlRings, TheButtonsOfTheShareDialogAndOfMessageBoxesRingLikeOurControls) {
    struct DialogCase {
        const char* name;
        std::function<QDialog*(QWidget& owner)> open;
    };
    const std::vector<DialogCase> table{
        {"share-dialog",
         [](QWidget& owner) {
             auto* dialog = new ShareDialog({"https://tessarin.example/n/abc"}, std::make_shared<testing::RecordingPasteboard>(),
                                            std::make_shared<testing::RecordingUrlOpener>(), &owner);
             dialog->show();
             return dialog;
         }},
        {"message-box",
         [](QWidget& owner) {
             return ConfirmationDialog::open(&owner, {"Delete All?", "Every note goes.", "Delete"}, [](bool) {});
         }},
    };
    for (const DialogCase& test : table) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            SCOPED_TRACE(std::string(test.name) + " " + ringLookName(style));
            KeyboardIntent::watch();
            QWidget owner;
            owner.resize(390, 600);
            InterfaceStyleSource::forceStyle(&owner, style);
            owner.show();
            QPointer<QDialog> dialog = test.open(owner);
            ASSERT_NE(dialog, nullptr);
            dialog->setPalette(TessPalette::of(style));
            dialog->activateWindow();
            ASSERT_TRUE(testing::waitUntil([&] { return dialog->isActiveWindow(); }));
            QApplication::processEvents();
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                EXPECT_FALSE(near(ringPixel(*button), TessColors::primary().resolve(button), 24))
                    << "no ring before a key: " << button->text().toStdString();
            }
            QPushButton* button = tabToAButton(*dialog);
            ASSERT_NE(button, nullptr);
            dialog->grab().save(QDir(testing::artifactFolder())
                                    .filePath(QStringLiteral("ring-%1-%2.png").arg(test.name, ringLookName(style))));
            EXPECT_TRUE(near(ringPixel(*button), TessColors::primary().resolve(button)))
                << button->text().toStdString() << " " << ringPixel(*button).name().toStdString();
            delete dialog.data();
        }
    }
}

TEST(ControlRings, TheCreditPillDoesNothingAndTakesNoTabStop) {
    testing::DashboardScreen screen;
    DashboardView& view = *screen.view;
    view.activateWindow();
    ASSERT_TRUE(testing::waitUntil([&] { return view.isActiveWindow(); }));
    view.setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
        testing::pressKey(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!reached.empty() && now == reached.front()) break;
        reached.push_back(now);
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), view.creditButton()), 0);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), view.newNoteCard()), 1) << "Tab goes round the others";
}

}  // namespace control_rings_test
}  // namespace
}  // namespace tess
