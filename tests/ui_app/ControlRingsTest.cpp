// The focus rings of the controls that drew none that could be seen: the QR sheet's Done, the team
// role picker, the buttons of the share dialog and of message boxes, in both looks; and the
// dashboard's credit pill, which does nothing and so takes no Tab stop.
#include <QApplication>
#include <QDialog>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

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
#include "ui/design/FocusRing.h"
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
        // After a click, focus put there otherwise (no key, whatever its reason) draws nothing.
        testing::click(page, QPoint(page.width() - 4, page.height() - 4));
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
            // The mouse the user's last hand, whatever ran before: the dialog opens with no ring.
            testing::click(owner, QPoint(1, 1));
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

// A dialog shown over a window in `style`, active, with the focus where it starts.
struct ShownDialog {
    ShownDialog(InterfaceStyle style, const std::function<QDialog*(QWidget& owner)>& open) {
        KeyboardIntent::watch();
        owner.resize(390, 600);
        InterfaceStyleSource::forceStyle(&owner, style);
        owner.show();
        // Opened by a click, whatever ran before: its first focus shows no ring.
        testing::click(owner, QPoint(1, 1));
        dialog = open(owner);
        dialog->setPalette(TessPalette::of(style));
        dialog->activateWindow();
        EXPECT_TRUE(testing::waitUntil([&] { return dialog->isActiveWindow(); }));
        QApplication::processEvents();
    }
    ~ShownDialog() { delete dialog.data(); }

    QWidget owner;
    QPointer<QDialog> dialog;
};

bool ringed(QPushButton& button) { return near(ringPixel(button), TessColors::primary().resolve(&button)); }

void press(QWidget* target, int key) {
    testing::pressKey(target, key);
    QApplication::processEvents();
}

// A dialog's push buttons run on Space only where the ring shows: a key brought the focus there
// and no click came since.
TEST(ControlRings, ADialogsButtonsRunOnSpaceOnlyWithTheirRing) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        SCOPED_TRACE(ringLookName(style));
        auto pasteboard = std::make_shared<testing::RecordingPasteboard>();
        auto opener = std::make_shared<testing::RecordingUrlOpener>();
        const auto open = [&](QWidget& owner) {
            auto* share = new ShareDialog({"https://tessarin.example/n/abc#key"}, pasteboard, opener, &owner);
            share->show();
            return share;
        };
        {
            ShownDialog shown(style, open);
            auto* share = qobject_cast<ShareDialog*>(shown.dialog.data());
            ASSERT_NE(share, nullptr);
            QPushButton* copy = share->copyButton();
            ASSERT_EQ(QApplication::focusWidget(), copy) << "the dialog starts on Copy Link";
            EXPECT_FALSE(ringed(*copy));
            press(copy, Qt::Key_Space);
            EXPECT_TRUE(pasteboard->copies.empty()) << "Space on the unringed Copy Link copied";
            ASSERT_TRUE(shown.dialog && shown.dialog->isVisible());
            // Round the dialog by Tab: Copy Link rings, and Space copies.
            for (int i = 0; i < 3 && !(QApplication::focusWidget() == copy && ringed(*copy)); ++i) {
                press(QApplication::focusWidget(), Qt::Key_Tab);
            }
            ASSERT_EQ(QApplication::focusWidget(), copy);
            EXPECT_TRUE(ringed(*copy));
            press(copy, Qt::Key_Space);
            ASSERT_EQ(pasteboard->copies.size(), 1u) << "Space on the ringed button copies";
            EXPECT_TRUE(pasteboard->copies[0].options.isSecret);
            EXPECT_TRUE(!shown.dialog || !shown.dialog->isVisible());
        }
        {
            ShownDialog shown(style, open);
            auto* share = qobject_cast<ShareDialog*>(shown.dialog.data());
            ASSERT_NE(share, nullptr);
            press(share->copyButton(), Qt::Key_Tab);
            QPushButton* email = share->emailButton();
            ASSERT_EQ(QApplication::focusWidget(), email);
            EXPECT_TRUE(ringed(*email));
            // A click on the shared text: the ring goes, the focus stays, and Space runs nothing.
            testing::click(*share->sharedTextView());
            QApplication::processEvents();
            share->grab().save(QDir(testing::artifactFolder()).filePath(QStringLiteral("share-after-click-%1.png").arg(ringLookName(style))));
            EXPECT_EQ(QApplication::focusWidget(), email);
            EXPECT_FALSE(ringed(*email));
            press(email, Qt::Key_Space);
            EXPECT_TRUE(opener->opened.empty()) << "Space on the unringed E-mail opened mail";
            // Tab on and back: E-mail rings again, and Space runs it.
            press(email, Qt::Key_Tab);
            press(QApplication::focusWidget(), Qt::Key_Backtab);
            ASSERT_EQ(QApplication::focusWidget(), email);
            EXPECT_TRUE(ringed(*email));
            press(email, Qt::Key_Space);
            EXPECT_EQ(opener->opened.size(), 1u) << "Space on the ringed E-mail opened no mail";
        }
    }
}

// A message box's focused button runs on Return and Space once a key rang it: neither its default
// (Cancel) as a click opened it, nor Delete after a click took its ring, until Tab brings it back.
TEST(ControlRings, AMessageBoxsRingedButtonRunsOnReturnAndSpace) {
    struct Answer {
        int closings = 0;
        bool confirmed = false;
    };
    const auto confirmation = [](Answer& answer) {
        return [&answer](QWidget& owner) -> QDialog* {
            return ConfirmationDialog::open(&owner, {"Delete All?", "Every note goes.", "Delete"}, [&answer](bool confirmed) {
                ++answer.closings;
                answer.confirmed = confirmed;
            });
        };
    };
    const auto deleteButton = [](QDialog& box) {
        for (QPushButton* button : box.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Delete")) return button;
        }
        return static_cast<QPushButton*>(nullptr);
    };
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        for (const int key : {Qt::Key_Space, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(ringLookName(style)) + (key == Qt::Key_Space ? " space" : " return"));
            Answer answer;
            {
                ShownDialog shown(style, confirmation(answer));
                auto* box = qobject_cast<QMessageBox*>(shown.dialog.data());
                ASSERT_NE(box, nullptr);
                QPushButton* cancel = qobject_cast<QPushButton*>(box->defaultButton());
                ASSERT_EQ(QApplication::focusWidget(), cancel);
                EXPECT_FALSE(ringed(*cancel));
                press(cancel, key);
                EXPECT_EQ(answer.closings, 0) << "the key ran the unringed default";
                ASSERT_TRUE(shown.dialog && shown.dialog->isVisible());
                for (int i = 0; i < 4 && !(QApplication::focusWidget() == cancel && ringed(*cancel)); ++i) {
                    press(QApplication::focusWidget(), Qt::Key_Tab);
                }
                ASSERT_EQ(QApplication::focusWidget(), cancel);
                EXPECT_TRUE(ringed(*cancel));
                press(cancel, key);
                EXPECT_EQ(answer.closings, 1) << "the key on the ringed default";
                EXPECT_FALSE(answer.confirmed);
            }
            answer = {};
            {
                ShownDialog shown(style, confirmation(answer));
                auto* box = qobject_cast<QMessageBox*>(shown.dialog.data());
                ASSERT_NE(box, nullptr);
                QPushButton* destroy = deleteButton(*box);
                ASSERT_NE(destroy, nullptr);
                for (int i = 0; i < 4 && QApplication::focusWidget() != destroy; ++i) press(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), destroy);
                EXPECT_TRUE(ringed(*destroy));
                auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(text, nullptr);
                testing::click(*text);
                QApplication::processEvents();
                box->grab().save(QDir(testing::artifactFolder()).filePath(QStringLiteral("message-box-after-click-%1.png").arg(ringLookName(style))));
                EXPECT_FALSE(ringed(*destroy));
                press(destroy, key);
                EXPECT_EQ(answer.closings, 0) << "the key ran Delete without its ring";
                ASSERT_TRUE(shown.dialog && shown.dialog->isVisible());
                press(destroy, Qt::Key_Backtab);
                press(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), destroy);
                EXPECT_TRUE(ringed(*destroy));
                press(destroy, key);
                EXPECT_EQ(answer.closings, 1);
                EXPECT_TRUE(answer.confirmed) << "the key ran the focused Delete";
            }
        }
    }
}

// The team role picker opens its list on Space where the ring shows: after a click, not until a
// key brings the ring back.
TEST(ControlRings, TheRolePickerOpensOnSpaceOnlyWithItsRing) {
    KeyboardIntent::watch();
    auto* picker = new RolePicker([](InviteRole) {});
    FocusPage page(picker, InterfaceStyle::dark);
    page.tabIntoControl();
    ASSERT_TRUE(picker->hasFocus());
    testing::click(page, QPoint(page.width() - 4, page.height() - 4));
    QApplication::processEvents();
    EXPECT_FALSE(near(ringPixel(*picker), TessColors::primary().resolve(picker), 24));
    press(picker, Qt::Key_Space);
    EXPECT_FALSE(picker->view()->isVisible()) << "Space opened the unringed picker";
    page.tabIntoControl();
    ASSERT_TRUE(picker->hasFocus());
    EXPECT_TRUE(near(ringPixel(*picker), TessColors::primary().resolve(picker)));
    press(picker, Qt::Key_Space);
    EXPECT_TRUE(picker->view()->isVisible());
    picker->hidePopup();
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
    EXPECT_EQ(std::count(reached.begin(), reached.end(), view.creditBox()), 0);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), view.newNoteCard()), 1) << "Tab goes round the others";
}

// The dashboard's sync and scan symbols: Tab rings each with three pixels of ground or more
// between the ring and the symbol, all round.
TEST(ControlRings, TheDashboardsSymbolButtonsKeepTheirSymbolClearOfTheRing) {
    testing::DashboardScreen screen;
    DashboardView& view = *screen.view;
    view.activateWindow();
    ASSERT_TRUE(testing::waitUntil([&] { return view.isActiveWindow(); }));
    for (CardButton* button : {view.syncButton(), view.qrButton()}) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        const QImage plain = button->grab().toImage();
        view.setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 40 && QApplication::focusWidget() != button; ++i) {
            testing::pressKey(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_EQ(QApplication::focusWidget(), button);
        const QImage ringed = button->grab().toImage();
        ringed.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("ring-room-%1.png").arg(button->accessibleName())));
        const QColor accent = TessColors::primary().resolve(button);
        EXPECT_TRUE(near(ringed.pixelColor(0, ringed.height() / 2), accent)) << "the ring runs along the edge";
        // The symbol's pixels: those away from the ground the button stands on.
        const QColor ground = plain.pixelColor(0, 0);
        QRect symbol;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (!near(plain.pixelColor(x, y), ground, 16)) symbol |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(symbol.isEmpty());
        const int clear = static_cast<int>(FocusRing::kWidth) + 3;
        EXPECT_GE(symbol.left(), clear);
        EXPECT_GE(symbol.top(), clear);
        EXPECT_LE(symbol.right(), plain.width() - 1 - clear);
        EXPECT_LE(symbol.bottom(), plain.height() - 1 - clear);
    }
}

}  // namespace control_rings_test
}  // namespace
}  // namespace tess
