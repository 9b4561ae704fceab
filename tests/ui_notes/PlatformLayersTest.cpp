#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QTextDocument>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "tests/ui_design/ControlReach.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/platform/QtPasteboard.h"
#include "ui/platform/QtShareService.h"
#include "ui/platform/ShareDialog.h"

namespace tess {
namespace {
namespace platform_layers_test {

using namespace std::chrono_literals;
using testing::RecordingPasteboard;
using testing::RecordingUrlOpener;

struct ScheduledClear {
    std::chrono::milliseconds delay;
    std::function<void()> run;
};

class PasteboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtApp();
        clipboard()->clear();
    }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }

    std::vector<ScheduledClear> scheduled;
    QtPasteboard pasteboard{[this](std::chrono::milliseconds delay, std::function<void()> run) {
        scheduled.push_back({delay, std::move(run)});
    }};
};

TEST_F(PasteboardTest, SecretCarriesTheManagerHintAndPlainCopiesDoNot) {
    pasteboard.copyText("https://example.test/note/abc", {.expiresAfter = std::nullopt, .isSecret = true});
    const QMimeData* secret = clipboard()->mimeData();
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->text(), "https://example.test/note/abc");
    EXPECT_EQ(secret->data(QtPasteboard::kSecretHintType), QByteArray("secret"));

    pasteboard.copyText("plain words", {});
    const QMimeData* plain = clipboard()->mimeData();
    EXPECT_EQ(plain->text(), "plain words");
    EXPECT_FALSE(plain->hasFormat(QtPasteboard::kSecretHintType));
    EXPECT_TRUE(scheduled.empty());
}

TEST_F(PasteboardTest, ExpiryClearsOnlyOurOwnLatestText) {
    struct Case {
        const char* name;
        std::function<void(QtPasteboard&)> meanwhile;
        QString expectedAfterExpiry;
    };
    const std::vector<Case> cases = {
        {"untouched", [](QtPasteboard&) {}, QString()},
        {"user copied something else", [](QtPasteboard&) { QGuiApplication::clipboard()->setText("mine"); },
         QStringLiteral("mine")},
        {"we copied the same text again",
         [](QtPasteboard& board) { board.copyText("link", {.expiresAfter = 120s, .isSecret = true}); },
         QStringLiteral("link")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduled.clear();
        pasteboard.copyText("link", {.expiresAfter = 120s, .isSecret = true});
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].delay, 120000ms);
        c.meanwhile(pasteboard);
        scheduled[0].run();
        EXPECT_EQ(clipboard()->text(), c.expectedAfterExpiry);
    }
}

TEST_F(PasteboardTest, ExpiryClearsOurCopyAfterThePasteboardIsGone) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        QString expectedAfterExpiry;
    };
    const std::vector<Case> cases = {
        {"untouched", [] {}, QString()},
        {"user copied something else", [] { QGuiApplication::clipboard()->setText("mine"); }, QStringLiteral("mine")},
        {"user copied the same text", [] { QGuiApplication::clipboard()->setText("link"); }, QStringLiteral("link")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScheduledClear> pending;
        {
            QtPasteboard shortLived([&](std::chrono::milliseconds delay, std::function<void()> run) {
                pending.push_back({delay, std::move(run)});
            });
            shortLived.copyText("link", {.expiresAfter = 120s, .isSecret = true});
        }
        c.meanwhile();
        ASSERT_EQ(pending.size(), 1u);
        pending[0].run();
        EXPECT_EQ(clipboard()->text(), c.expectedAfterExpiry);
    }
}

TEST(ShareDialogText, MailtoCarriesTheTextAsAnEncodedBodyOnly) {
    struct Case {
        std::string text;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"https://tessarin.net/note/0a1b", "mailto:?body=https%3A%2F%2Ftessarin.net%2Fnote%2F0a1b"},
        {"a&b=c?d#e f", "mailto:?body=a%26b%3Dc%3Fd%23e%20f"},
        {"line one\nline two", "mailto:?body=line%20one%0Aline%20two"},
        {"caf\xC3\xA9", "mailto:?body=caf%C3%A9"},
        {"", "mailto:?body="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareDialog::mailtoUrl(c.text), c.url) << c.text;
    }
    EXPECT_EQ(ShareDialog::sharedText({"one", "two"}), "one\ntwo");
    EXPECT_EQ(ShareDialog::sharedText({"one"}), "one");
}

// No program on this computer takes a URL.
class RefusingOpener final : public UrlOpener {
public:
    bool open(const std::string&) override { return false; }
};

// How many pixels of `area` stand out from `ground` as letters do.
int inkIn(const QImage& picture, QRect area, const QColor& ground) {
    int ink = 0;
    area = area.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ink += std::abs(picture.pixelColor(x, y).lightness() - ground.lightness()) > 60 ? 1 : 0;
        }
    }
    return ink;
}

class ShareDialogTest : public ::testing::Test {
protected:
    void SetUp() override { testing::qtApp(); }
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    const std::string link = "https://tessarin.net/note/" + std::string(64, 'a');
};

TEST_F(ShareDialogTest, EachButtonDoesItsOneThingAndCloses) {
    struct Case {
        const char* name;
        std::function<QPushButton*(ShareDialog&)> button;
        std::size_t copies;
        std::size_t opened;
        int result;
    };
    const std::vector<Case> cases = {
        {"copy", [](ShareDialog& d) { return d.copyButton(); }, 1, 0, QDialog::Accepted},
        {"e-mail", [](ShareDialog& d) { return d.emailButton(); }, 0, 1, QDialog::Accepted},
        {"cancel", [](ShareDialog& d) { return d.cancelButton(); }, 0, 0, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard->copies.clear();
        opener->opened.clear();
        ShareDialog dialog({link}, pasteboard, opener);
        int finished = 0;
        QObject::connect(&dialog, &QDialog::finished, [&](int) { ++finished; });
        dialog.show();
        c.button(dialog)->click();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(pasteboard->copies.size(), c.copies);
        ASSERT_EQ(opener->opened.size(), c.opened);
        if (c.copies == 1) {
            EXPECT_EQ(pasteboard->copies[0].text, link);
            EXPECT_TRUE(pasteboard->copies[0].options.isSecret);
        }
        if (c.opened == 1) {
            EXPECT_EQ(opener->opened[0], ShareDialog::mailtoUrl(link));
        }
    }
}

// No program takes the e-mail: the dialog stays, says so under the link it shows, and Copy Link
// copies it as a secret, as always.
TEST_F(ShareDialogTest, AnE_mailNoProgramTakesIsSaidUnderTheLinkLeftToCopy) {
    ShareDialog dialog({link}, pasteboard, std::make_shared<RefusingOpener>());
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&](int) { ++finished; });
    dialog.show();
    QApplication::processEvents();
    const int heightBefore = dialog.height();
    EXPECT_EQ(dialog.unsentNote(), nullptr);
    dialog.emailButton()->click();
    dialog.emailButton()->click();   // said once
    QApplication::processEvents();
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(dialog.isVisible());
    QLabel* note = dialog.unsentNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(dialog.findChildren<QLabel*>(QStringLiteral("unsentNote")).size(), 1);
    testing::savePng(dialog, "share_dialog-email-unsent");

    // Whole inside the dialog, under the link and above the buttons, the dialog grown to hold it.
    EXPECT_GT(dialog.height(), heightBefore);
    EXPECT_TRUE(dialog.rect().contains(note->geometry())) << "the note is cut by the dialog's edge";
    EXPECT_GE(note->geometry().top(), dialog.sharedTextView()->geometry().bottom());
    EXPECT_LE(note->geometry().bottom(), dialog.copyButton()->geometry().top());
    EXPECT_GE(note->heightForWidth(note->width()), note->fontMetrics().height());
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note's lines are cut";
    // Its letters stand out from the dialog's ground.
    const QImage picture = dialog.grab().toImage();
    const QColor ground = picture.pixelColor(note->geometry().topLeft() - QPoint(0, 2));
    EXPECT_GT(inkIn(picture, note->geometry(), ground), 40);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_TRUE(window == &dialog || !window->isVisible()) << "nothing else is shown";
    }

    dialog.copyButton()->click();
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(pasteboard->copies.size(), 1u);
    EXPECT_EQ(pasteboard->copies[0].text, link);
    EXPECT_TRUE(pasteboard->copies[0].options.isSecret);
}

// A link as long as a note's, over the phone-sized window and the least one: once no program took
// the e-mail, every line of the link and of the note shows whole, each apart from the other.
TEST_F(ShareDialogTest, AfterAnUnsentE_mailEveryLineOfTheLinkAndOfTheNoteShowsWhole) {
    const std::string noteLink = link + "#" + std::string(43, 'k');
    // The main window's least size, and the phone's.
    for (const QSize windowSize : {QSize(340, 480), QSize(390, 844)}) {
        const std::string name = "share_dialog-email-unsent-" + std::to_string(windowSize.width());
        SCOPED_TRACE(name);
        QWidget window;
        window.resize(windowSize);
        window.show();
        ShareDialog dialog({noteLink}, pasteboard, std::make_shared<RefusingOpener>(), &window);
        dialog.show();
        QApplication::processEvents();
        dialog.emailButton()->click();
        QApplication::processEvents();
        QLabel* note = dialog.unsentNote();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        testing::expectNothingOverlapsOrIsCut(dialog, name);
        testing::savePng(dialog, name);

        // In the picture: the link's last line and the note's are drawn inside the dialog, and the
        // band between the link and the note is bare ground.
        QTextEdit* text = dialog.sharedTextView();
        const QRect textBox = text->geometry();
        const QRect noteBox = note->geometry();
        ASSERT_LT(textBox.bottom(), noteBox.top()) << "the note lies on the link";
        EXPECT_TRUE(dialog.rect().contains(noteBox));
        const QImage picture = dialog.grab().toImage();
        const QColor ground = picture.pixelColor(2, 2);
        const int linkLine = QFontMetrics(text->font()).lineSpacing();
        const int lines = static_cast<int>(std::lround(text->document()->size().height() / linkLine));
        EXPECT_GE(lines, 3) << "a note's link wraps";
        EXPECT_GE(textBox.height(), lines * linkLine) << "the link's last line is cut";
        const QRect lastLinkLine(textBox.left(), textBox.top() + (lines - 1) * linkLine, textBox.width(), linkLine);
        EXPECT_GT(inkIn(picture, lastLinkLine, ground), 20) << "the link's last line is drawn";
        const int noteLine = note->fontMetrics().lineSpacing();
        const QRect lastNoteLine(noteBox.left(), noteBox.bottom() - noteLine, noteBox.width(), noteLine);
        EXPECT_GT(inkIn(picture, lastNoteLine, ground), 20) << "the note's last line is drawn";
        const QRect between(0, textBox.bottom() + 1, dialog.width(), noteBox.top() - textBox.bottom() - 1);
        EXPECT_EQ(inkIn(picture, between, ground), 0) << "letters between the link and the note";
        EXPECT_GT(inkIn(picture, textBox, ground), 0);

        // The dialog keeps that height as its least.
        dialog.resize(dialog.width(), 1);
        QApplication::processEvents();
        testing::expectNothingOverlapsOrIsCut(dialog, name + " least");
    }
}

TEST_F(ShareDialogTest, OffersNoWayToOpenTheLink) {
    ShareDialog dialog({link}, pasteboard, opener);
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (QPushButton* button : buttons) {
        EXPECT_FALSE(button->text().contains("Open", Qt::CaseInsensitive));
        EXPECT_FALSE(button->text().contains("Browser", Qt::CaseInsensitive));
    }
    dialog.show();
    testing::savePng(dialog, "share_dialog");
}

TEST_F(ShareDialogTest, ServiceReportsEveryWayOfClosingExactlyOnce) {
    struct Case {
        const char* name;
        std::function<void(ShareDialog&, std::unique_ptr<QWidget>&)> close;
    };
    const std::vector<Case> cases = {
        {"cancel", [](ShareDialog& d, auto&) { d.cancelButton()->click(); }},
        {"copy", [](ShareDialog& d, auto&) { d.copyButton()->click(); }},
        {"escape", [](ShareDialog& d, auto&) { QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QCoreApplication::sendEvent(&d, &escape); }},
        {"window closed", [](ShareDialog& d, auto&) { d.close(); }},
        {"parent destroyed", [](ShareDialog&, std::unique_ptr<QWidget>& parent) { parent.reset(); }},
    };
    QtShareService service(pasteboard, opener);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_unique<QWidget>();
        parent->show();
        QApplication::setActiveWindow(parent.get());
        int finished = 0;
        service.share({link}, [&] { ++finished; });
        auto* dialog = parent->findChild<ShareDialog*>();
        ASSERT_NE(dialog, nullptr);
        c.close(*dialog, parent);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(finished, 1);
    }
}

}  // namespace platform_layers_test
}  // namespace
}  // namespace tess
