// Small dialogs as the desktop frames them: wide enough that the title bar shows their whole title,
// within the window they open over.
#include "ui/design/WindowTitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/ConfirmationDialog.h"

namespace tess {
namespace {
namespace window_title_room_test {

// Three buttons of at least 24 px on one side of a title bar.
constexpr int kLeastButtonSide = 3 * 24;

int boldTitleWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

TEST(WindowTitleRoom, LeavesTheTitleRoomForTheButtonsOnEitherSide) {
    for (const char* title : {"Error", "Unlock Tessarin", "Delete all note history?"}) {
        const QString text = QString::fromUtf8(title);
        EXPECT_GE(WindowTitleRoom::widthFor(text), boldTitleWidth(text) + 2 * kLeastButtonSide) << title;
    }
    EXPECT_GT(WindowTitleRoom::widthFor(QStringLiteral("Delete all note history?")),
              WindowTitleRoom::widthFor(QStringLiteral("Error")));
}

struct Case {
    const char* name;
    QString title;
    // Opens the dialog over `parent` and returns it.
    std::function<QDialog*(QWidget& parent)> open;
};

TEST(WindowTitleRoom, SmallDialogsAreWideEnoughForTheirWholeTitle) {
    const Case cases[] = {
        {"confirmation", QStringLiteral("Delete all note history?"),
         [](QWidget& parent) -> QDialog* {
             return ConfirmationDialog::open(&parent, {QStringLiteral("Delete all note history?"), QStringLiteral("Gone."),
                                                       QStringLiteral("Delete")},
                                             nullptr);
         }},
        // Qt sized this one to its text, which cut the title to "!".
        {"short-message-box", QStringLiteral("Error"),
         [](QWidget& parent) -> QDialog* {
             auto* box = new QMessageBox(&parent);
             box->setWindowTitle(QStringLiteral("Error"));
             box->setText(QStringLiteral("No."));
             box->addButton(QMessageBox::Ok);
             WindowTitleRoom::reserve(*box);
             box->open();
             return box;
         }},
        {"prompt", QStringLiteral("Unlock Tessarin"),
         [](QWidget& parent) -> QDialog* {
             auto* dialog = new QDialog(&parent);
             dialog->setWindowTitle(QStringLiteral("Unlock Tessarin"));
             auto* layout = new QVBoxLayout(dialog);
             layout->addWidget(new QLabel(QStringLiteral("Password:")));
             layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
             WindowTitleRoom::reserve(*dialog);
             dialog->open();
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.resize(390, 600);
        parent.show();
        QPointer<QDialog> dialog = c.open(parent);
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), c.title);
        // As wide as the title needs, but never wider than the window it opens over.
        EXPECT_GE(dialog->width(), std::min(boldTitleWidth(c.title) + 2 * kLeastButtonSide, parent.width()));
        EXPECT_GE(dialog->width(), std::min(WindowTitleRoom::widthFor(c.title), parent.width()));
        EXPECT_LE(dialog->width(), parent.width());
        // Its texts still fit inside it.
        for (auto* label : dialog->findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            EXPECT_TRUE(dialog->rect().contains(QRect(label->mapTo(dialog, QPoint()), label->size())));
        }
        testing::savePng(*dialog, std::string("ui_design/window-title-room-") + c.name);
        dialog->reject();
    }
}

}  // namespace window_title_room_test
}  // namespace
}  // namespace tess
