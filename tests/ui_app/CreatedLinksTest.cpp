#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/streams/CliSnippets.h"
#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/ReadableText.h"
#include "ui/streams/CLISnippetRow.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace created_links_test {

using testing::MainTabScreen;
using Feature = MainTabFeature;
using State = Feature::State;
using Sheet = MainTabView::Sheet;
using Readable = std::pair<QString, QString>;

const PendingNote kNote{std::string(32, 'n'), "k7Qz" + std::string(39, 'k')};
const PendingStream kStream{testing::sheet_walk::kStreamToken.substr(0, 32), testing::sheet_walk::kStreamToken.substr(32)};

// A link just made, on the window that shows it: what holds its secret, and the texts a reader may
// go to and read.
struct LinkCase {
    std::string name;
    std::function<QWidget*(MainTabScreen&)> show;
    std::string secret;
    std::vector<Readable> readables;
    bool focusedOnCopy;
};

std::vector<Readable> streamReadables() {
    std::vector<Readable> texts{{"Link", QString::fromStdString(kStream.shareURL())}};
    for (const std::string& command : cliSnippets(kStream)) {
        const QString line = QString::fromStdString(command);
        texts.emplace_back(CLISnippetRow::commandName(line), line);
    }
    return texts;
}

const std::vector<LinkCase>& linkCases() {
    static const std::vector<LinkCase> cases = {
        {"note",
         [](MainTabScreen& s) -> QWidget* {
             s.send(Feature::OpenCompose{});
             s.send(Feature::NoteCompose{NoteComposeFeature::Binding::set(&NoteComposeFeature::State::createdNote,
                                                                          std::optional<PendingNote>(kNote))});
             return s.view->sheet(Sheet::compose);
         },
         kNote.secret, {{"Link", QString::fromStdString(kNote.shareURL())}}, true},
        {"stream",
         [](MainTabScreen& s) -> QWidget* {
             s.send(Feature::StreamsTab{StreamsTabFeature::CreateTapped{}});
             s.send(Feature::StreamsTab{StreamsTabFeature::StreamCreate{StreamCreateFeature::Binding::set(
                 &StreamCreateFeature::State::createdStream, std::optional<PendingStream>(kStream))}});
             return s.view->streamsTab()->createSheet();
         },
         kStream.secret, streamReadables(), true},
        {"vault file",
         [](MainTabScreen& s) -> QWidget* {
             s.send(Feature::Binding::set(&State::selectedTab, State::Tab::vault));
             VaultFeature::State vault = s.state().vault;
             vault.shareURL = "https://tessarin.net/v/abc#f1leS3cret";
             s.send(Feature::Binding::set(&State::vault, vault));
             return s.view.get();
         },
         "f1leS3cret", {{"Link", "https://tessarin.net/v/abc#f1leS3cret"}}, false},
    };
    return cases;
}

void collect(QAccessibleInterface& at, std::vector<QAccessibleInterface*>& all) {
    for (int i = 0; i < at.childCount(); ++i) {
        if (QAccessibleInterface* child = at.child(i)) {
            all.push_back(child);
            collect(*child, all);
        }
    }
}

// A link made is read by its copy control as "Copy link", with the focus there where the face
// gives it; the link and each command line are texts of their own a reader goes to, and nothing
// else of the window (a label read with the window as it comes back, a description read with the
// control) holds the secret.
TEST(CreatedLinks, TheSecretIsReadOnlyInTheTextsAReaderGoesTo) {
    for (const LinkCase& c : linkCases()) {
        SCOPED_TRACE(c.name);
        MainTabScreen screen;
        QApplication::setActiveWindow(screen.view.get());
        QWidget* window = c.show(screen);
        ASSERT_NE(window, nullptr);
        const QString secret = QString::fromStdString(c.secret);
        if (window != screen.view.get()) {
            ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == window; }));
        }
        for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();

        std::vector<QAccessibleInterface*> all;
        collect(*QAccessible::queryAccessibleInterface(window), all);
        std::vector<Readable> readables;
        for (QAccessibleInterface* node : all) {
            if (qobject_cast<ReadableText*>(node->object()) != nullptr) {
                EXPECT_EQ(node->role(), QAccessible::EditableText);
                EXPECT_TRUE(node->state().readOnly && node->state().focusable);
                QAccessibleTextInterface* text = node->textInterface();
                ASSERT_NE(text, nullptr);
                readables.emplace_back(node->text(QAccessible::Name), text->text(0, text->characterCount()));
                continue;
            }
            for (const QAccessible::Text which : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
                EXPECT_FALSE(node->text(which).contains(secret))
                    << "the secret read with role " << node->role() << ": " << node->text(which).toStdString();
            }
        }
        // Each once, whatever the tree's order: a reader goes to them by Tab.
        std::vector<Readable> expected = c.readables;
        std::sort(readables.begin(), readables.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(readables, expected);

        if (!c.focusedOnCopy) continue;
        auto* row = qobject_cast<LinkCopyRow*>(QApplication::focusWidget());
        ASSERT_NE(row, nullptr) << "the focus is not on the link";
        QAccessibleInterface* copy = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(copy->text(QAccessible::Name), "Copy link");
        EXPECT_EQ(copy->text(QAccessible::Description), "");
        // Tab goes on to the link itself.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(row, &tab);
        EXPECT_EQ(QApplication::focusWidget(), row->readableLink());
    }
}

}  // namespace created_links_test
}  // namespace
}  // namespace tess
