#include <QApplication>
#include <QAccessible>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/AccessibleTree.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/design/FirstFocus.h"
#include "ui/design/RowListView.h"

namespace tess {
namespace {
namespace accessible_sheets_test {

using testing::MainTabScreen;

testing::UseProbe probeOf(MainTabScreen& screen) {
    return {[&screen](bool hold) { *screen.held = hold; }, [&screen] { return screen.mark(); },
            [&screen](std::size_t from, std::size_t middle, std::size_t to) {
                const auto& sent = *screen.actions;
                return middle - from == to - middle &&
                       std::equal(sent.begin() + static_cast<std::ptrdiff_t>(from),
                                  sent.begin() + static_cast<std::ptrdiff_t>(middle),
                                  sent.begin() + static_cast<std::ptrdiff_t>(middle));
            }};
}

// Each face of every sheet is, to a screen reader, a dialog named by its title whose controls say
// what they are, are named in words and do through their actions what their clicks do.
TEST(AccessibleSheets, EveryFaceOfEverySheetReadsAsItsControls) {
    testing::sheet_walk::walkEverySheetFace([](MainTabScreen& screen, QDialog& dialog, const std::string& sheet,
                                               const std::string& face) {
        const std::string name = sheet + "-" + face;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&dialog);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Dialog) << name;
        EXPECT_FALSE(dialog.windowTitle().isEmpty()) << name;
        EXPECT_EQ(iface->text(QAccessible::Name), dialog.windowTitle()) << name;
        testing::UseProbe probe = probeOf(screen);
        // The compose sheet the dashboard opens keeps a store of its own; the scanner closes itself.
        probe.holds = sheet != "dashboard-compose" && sheet != "scanner";
        testing::expectEveryControlAccessible(dialog, name, probe);
    });
}

// The signed-in screen's own pages, each tab in turn.
TEST(AccessibleSheets, EveryTabOfTheSignedInScreenReadsAsItsControls) {
    using Tab = MainTabFeature::State::Tab;
    for (const Tab tab : {Tab::notes, Tab::chat, Tab::streams, Tab::vault, Tab::settings}) {
        MainTabScreen screen(MainTabScreen::withTeam());
        screen.send(MainTabFeature::Binding::set(&MainTabFeature::State::selectedTab, tab));
        QApplication::processEvents();
        testing::expectEveryControlAccessible(*screen.view, "tab " + std::to_string(static_cast<int>(tab)),
                                              probeOf(screen));
    }
}


// One thing the tree reads: its role, name, and what it says besides (description, value).
struct Read {
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
};

void collectReads(QAccessibleInterface& node, std::vector<Read>& reads) {
    for (int i = 0; i < node.childCount(); ++i) {
        QAccessibleInterface* child = node.child(i);
        if (child == nullptr || child->state().invisible) continue;
        // A text's value is what its text interface holds, read where the reader goes.
        QAccessibleTextInterface* text = child->textInterface();
        reads.push_back({child->role(), child->text(QAccessible::Name), child->text(QAccessible::Description),
                         text != nullptr ? text->text(0, text->characterCount()) : child->text(QAccessible::Value)});
        collectReads(*child, reads);
    }
}

std::vector<Read> readsOf(QWidget& window) {
    QApplication::processEvents();
    std::vector<Read> reads;
    collectReads(*QAccessible::queryAccessibleInterface(&window), reads);
    return reads;
}

// A thing a face's tree must read (or must not): `says` is found in its description or value.
struct Reads {
    std::string face;
    QAccessible::Role role;
    QString name;
    QString says;
    bool present = true;
};

const std::vector<Reads>& expectedReads() {
    static const std::vector<Reads> reads = {
        // A value with its label, read once; the note's field without a second label.
        {"compose-form", QAccessible::StaticText, "Max Views 1", ""},
        {"compose-form", QAccessible::StaticText, "Max Views", "", false},
        {"compose-form", QAccessible::StaticText, "Write your secret note here\u2026", "", false},
        // A created link readable as a text of its own, not with its copy button.
        {"compose-created", QAccessible::EditableText, "Link", "https://"},
        {"compose-created", QAccessible::Button, "Copy link", ""},
        {"compose-created", QAccessible::Button, "Copy link", "https://", false},
        {"new-stream-created", QAccessible::EditableText, "Link", "https://"},
        {"new-stream-created", QAccessible::Button, "Copy link", "https://", false},
        {"new-stream-created", QAccessible::EditableText, "pytest command", "pytest"},
        // Copy buttons named by what they copy.
        {"new-stream-created", QAccessible::Button, "Copy echo command", ""},
        {"new-stream-created", QAccessible::Button, "Copy deploy.sh command", ""},
        {"new-stream-created", QAccessible::Button, "Copy journalctl command", ""},
        {"new-stream-created", QAccessible::Button, "Copy pytest command", ""},
        {"new-stream-created", QAccessible::Button, "Copy watch command", ""},
        // Rows with their details.
        {"history-list", QAccessible::ListItem, "Groceries", "Max 5 views"},
        {"history-list", QAccessible::ListItem, "Untitled Note", "Max 5 views"},
        // Fields by their labels, the placeholder as what more it says.
        {"create-team-empty", QAccessible::EditableText, "Slug", "auto-generated"},
        {"create-team-empty", QAccessible::StaticText, "Slug", "", false},
        {"team-manage-members", QAccessible::ComboBox, "Role", "Member"},
        {"team-manage-members", QAccessible::StaticText, "Role", "", false},
    };
    return reads;
}

std::string listed(const std::vector<Read>& reads, QAccessible::Role role) {
    std::string text;
    for (const Read& read : reads) {
        if (read.role != role) continue;
        text += "\n  '" + read.name.toStdString() + "' '" + read.description.toStdString() + "' '" +
                read.value.toStdString() + "'";
    }
    return text;
}

bool found(const std::vector<Read>& reads, const Reads& wanted) {
    return std::any_of(reads.begin(), reads.end(), [&](const Read& read) {
        return read.role == wanted.role && read.name == wanted.name &&
               (wanted.says.isEmpty() || read.description.contains(wanted.says) || read.value.contains(wanted.says));
    });
}

// What each face shows, its tree reads: links as text, rows with their details, values with their
// labels, fields by their labels, copy buttons by what they copy; no description repeats its name
// and no two copy buttons of a face share a name.
TEST(AccessibleSheets, EveryFaceReadsWhatItShows) {
    std::set<std::string> seen;
    testing::sheet_walk::walkEverySheetFace([&seen](MainTabScreen&, QDialog& dialog, const std::string& sheet,
                                                    const std::string& face) {
        const std::string name = sheet + "-" + face;
        seen.insert(name);
        const std::vector<Read> reads = readsOf(dialog);
        for (const Reads& wanted : expectedReads()) {
            if (wanted.face != name) continue;
            EXPECT_EQ(found(reads, wanted), wanted.present)
                << name << ": " << wanted.name.toStdString() << " (" << wanted.says.toStdString() << ")"
                << listed(reads, wanted.role);
        }
        std::map<QString, int> buttons;
        for (const Read& read : reads) {
            EXPECT_TRUE(read.description.isEmpty() || read.description != read.name)
                << name << ": the description repeats the name " << read.name.toStdString();
            if (read.role == QAccessible::Button && read.name.startsWith("Copy")) ++buttons[read.name];
        }
        for (const auto& [button, count] : buttons) EXPECT_EQ(count, 1) << name << ": " << button.toStdString();
    });
    for (const Reads& wanted : expectedReads()) EXPECT_EQ(seen.count(wanted.face), 1u) << wanted.face;
}

// The signed-in screen: the balance is text, not a button; the reveal field is named.
TEST(AccessibleSheets, TheDashboardReadsItsBalanceAsTextAndNamesTheRevealField) {
    MainTabScreen screen;
    QApplication::processEvents();
    screen.send(MainTabFeature::Dashboard{DashboardFeature::Binding::set(&DashboardFeature::State::showingRevealInput, true)});
    const std::vector<Read> reads = readsOf(*screen.view);
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [](const Read& r) {
        return r.role == QAccessible::StaticText && r.name.startsWith("Credits: ");
    }));
    EXPECT_FALSE(std::any_of(reads.begin(), reads.end(), [](const Read& r) {
        return r.role == QAccessible::Button && r.name.startsWith("Credits");
    }));
    EXPECT_TRUE(found(reads, {"", QAccessible::EditableText, "Link or token", "Paste tessarin URL or token"}));
    for (const Read& read : reads) {
        EXPECT_TRUE(read.description.isEmpty() || read.description != read.name) << read.name.toStdString();
    }
}

// Every sheet opens with the focus on a control a reader can name (its first field, its list, its
// first control below the bar), never on a container; Created Notes on its list once it has rows.
TEST(AccessibleSheets, EverySheetOpensWithTheFocusOnANamedControl) {
    for (const testing::sheet_walk::SheetCase& c : testing::sheet_walk::sheetCases()) {
        if (!c.sheet) continue;
        SCOPED_TRACE(c.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        QApplication::setActiveWindow(screen.view.get());
        c.open(screen);
        QApplication::processEvents();
        QPointer<SheetDialog> sheet = screen.view->sheet(*c.sheet);
        ASSERT_NE(sheet, nullptr);
        QApplication::setActiveWindow(sheet);
        if (*c.sheet == MainTabView::Sheet::history) {
            testing::sheet_walk::historyFaces().at(1).show(screen, *sheet);
        }
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the focus is nowhere";
        EXPECT_EQ(focus->window(), sheet.data());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
        ASSERT_NE(iface, nullptr);
        const QAccessible::Role role = iface->role();
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << "role " << role;
        for (const QAccessible::Role container : {QAccessible::Client, QAccessible::Grouping, QAccessible::Pane,
                                                  QAccessible::Dialog, QAccessible::Window}) {
            EXPECT_NE(role, container) << "a container has the focus";
        }
        // The bar's button only where the sheet has no control of its own (Help Guide).
        if (FirstFocus::control(*sheet->content()) != nullptr) {
            EXPECT_NE(focus, screen.view->sheetButton(*c.sheet)) << "Return would close it by chance";
        }
        if (*c.sheet == MainTabView::Sheet::history) {
            EXPECT_NE(dynamic_cast<RowListView*>(focus), nullptr) << "Created Notes starts on its list";
        }
    }
}

}  // namespace accessible_sheets_test
}  // namespace
}  // namespace tess
