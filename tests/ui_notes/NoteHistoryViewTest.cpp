#include "ui/notes/NoteHistoryView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/notes/NoteHistoryClient.h"
#include "core/store/ManualExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Store.h"
#include "tests/ui_notes/BarReach.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/RowListInput.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/RowListView.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/notes/HistoryRowView.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace note_history_view_test {

using Feature = NoteHistoryFeature;
using State = Feature::State;
using Action = Feature::Action;
using Face = NoteHistoryView::Face;
using tess::testing::buttonNamed;
using tess::testing::clickRow;
using tess::testing::pressKeyOnRow;

LocalNote note(std::string tokenId, std::optional<std::string> title, std::int64_t maxViews, std::string expiresAt) {
    tokenId.resize(32, '0');
    return LocalNote{std::move(tokenId), "fedcba9876543210fedcba9876543210", std::move(title), maxViews,
                     std::move(expiresAt), 1.7e9};
}

const std::vector<LocalNote> kNotes = {
    note("aa", std::nullopt, 1, "2099-01-01 00:00:00"),
    note("bb", "Groceries <b>list</b>", 2, "2000-01-01 00:00:00"),
    note("cc", "", 0, "next Tuesday"),
};

// The history file as the test wants it, with every call recorded.
struct FakeHistory {
    struct Shared {
        std::mutex mutex;
        std::vector<LocalNote> stored;
        bool failLoad = false;
        std::vector<std::string> deleted;
        int deleteAlls = 0;
        NoteHistoryClient::Notices notices;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    NoteHistoryClient client() const {
        NoteHistoryClient history = NoteHistoryClient::mock();
        history.load = [s = shared] {
            std::lock_guard lock(s->mutex);
            if (s->failLoad) throw std::runtime_error("tessarin_history.json: not a list of notes");
            return s->stored;
        };
        history.delete_ = [s = shared](const std::string& tokenId, std::stop_token) {
            std::lock_guard lock(s->mutex);
            s->deleted.push_back(tokenId);
        };
        history.deleteAll = [s = shared](std::stop_token) {
            std::lock_guard lock(s->mutex);
            ++s->deleteAlls;
        };
        history.notices = [s = shared] {
            std::lock_guard lock(s->mutex);
            return s->notices;
        };
        history.markTold = [s = shared](const NoteHistoryClient::Notices&, std::stop_token) {
            std::lock_guard lock(s->mutex);
            s->notices = {};
        };
        return history;
    }
};

struct HistoryScreen {
    explicit HistoryScreen(const FakeHistory& history) {
        tess::testing::qtApp();
        Dependencies deps = Dependencies::test();
        deps.set<NoteHistoryClient>(history.client());
        auto sent = actions;
        store = std::make_unique<Store<NoteHistoryFeature::State, NoteHistoryFeature::Action>>(
            State{},
            [sent](State& state, const Action& action, const Dependencies& d) {
                sent->push_back(action);
                return Feature::reduce(state, action, d);
            },
            deps, executor);
        view = std::make_unique<NoteHistoryView>(ScopedStore(*store));
        view->resize(390, 760);
    }

    void show() { tess::testing::showScreen(*view); }

    // Lets every effect that finished deliver its action.
    void deliver() { tess::testing::deliverEffects(*store, *executor); }

    // A picture of the face as it is, and one in the dark look.
    void png(const std::string& name) {
        tess::testing::saveLightAndDarkPngs(*view, "note-history-" + name, "note-history-" + name + "-dark");
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<std::vector<Action>> actions = std::make_shared<std::vector<Action>>();
    std::unique_ptr<Store<NoteHistoryFeature::State, NoteHistoryFeature::Action>> store;
    std::unique_ptr<NoteHistoryView> view;
};

std::vector<LocalNote> listedNotes(const NoteHistoryView& view) {
    std::vector<LocalNote> notes;
    for (int i = 0; i < view.rowCount(); ++i) notes.push_back(view.row(i).note());
    return notes;
}

TEST(NoteHistoryView, DisplayStates) {
    struct Row {
        const char* name;
        std::vector<LocalNote> notes;
        bool isLoaded;
        std::optional<std::string> error;
        Face face;
    };
    const std::vector<Row> rows = {
        {"not loaded yet", {}, false, std::nullopt, Face::list},
        {"loaded and empty", {}, true, std::nullopt, Face::emptyState},
        {"load failed", {}, true, "unreadable", Face::loadError},
        {"notes with an old error", kNotes, true, "unreadable", Face::list},
        {"notes", kNotes, true, std::nullopt, Face::list},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        State state;
        state.notes = row.notes;
        state.isLoaded = row.isLoaded;
        state.errorMessage = row.error;
        EXPECT_EQ(NoteHistoryView::faceFor(state), row.face);
    }
}

TEST(NoteHistoryView, RowsAfterTheFirstLoad) {
    FakeHistory history;
    history.shared->stored = kNotes;
    HistoryScreen screen(history);
    screen.show();
    EXPECT_EQ(screen.view->navigationBar()->title(), "Created Notes");
    // Until the load finishes: a list without rows and no "Clear All".
    EXPECT_EQ(screen.view->face(), Face::list);
    EXPECT_EQ(screen.view->rowCount(), 0);
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
    screen.png("loading");

    screen.deliver();
    ASSERT_EQ(screen.view->rowCount(), 3);
    EXPECT_FALSE(screen.view->clearAllButton()->isHidden());
    EXPECT_TRUE(screen.view->keptAsideNotice()->isHidden());
    const auto& first = screen.view->row(0);
    const auto& second = screen.view->row(1);
    const auto& third = screen.view->row(2);

    EXPECT_EQ(first.title(), "Untitled Note");
    EXPECT_EQ(first.maxViewsText(), "Max 1 view");
    EXPECT_FALSE(first.showsExpiredBadge());
    EXPECT_EQ(first.link().toStdString(), kNotes[0].shareURL());

    EXPECT_EQ(second.title(), "Groceries <b>list</b>");  // drawn as it is, never as markup
    EXPECT_EQ(second.maxViewsText(), "Max 2 views");
    EXPECT_TRUE(second.showsExpiredBadge());

    EXPECT_EQ(third.title(), "");
    EXPECT_EQ(third.maxViewsText(), "Max 0 views");
    EXPECT_FALSE(third.showsExpiredBadge());  // an expiry that does not parse
    EXPECT_FALSE(third.dateText().isEmpty());
    screen.png("list");

    // Appearing again reads nothing.
    screen.actions->clear();
    screen.view->hide();
    screen.show();
    screen.deliver();
    EXPECT_EQ(screen.actions->size(), 1u);  // the appearance alone, no load result
}

TEST(NoteHistoryView, RowsShareRevealAndDelete) {
    FakeHistory history;
    history.shared->stored = kNotes;
    HistoryScreen screen(history);
    screen.show();
    screen.deliver();
    screen.actions->clear();

    ASSERT_EQ(screen.view->rowCount(), 3);
    RowListView& list = *screen.view->list();
    clickRow(list, 1);
    ASSERT_EQ(screen.actions->size(), 1u);
    // After the click no ring marks the row: Return runs nothing until a key walks the rows.
    pressKeyOnRow(list, 1, Qt::Key_Return);
    EXPECT_EQ(screen.actions->size(), 1u);
    pressKeyOnRow(list, 0, Qt::Key_Down);
    pressKeyOnRow(list, 1, Qt::Key_Return);
    auto menu = screen.view->rowMenu(1);
    const auto items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Share");
    EXPECT_EQ(items[1]->text(), "Reveal");
    EXPECT_EQ(items[2]->text(), "Delete");
    items[0]->trigger();
    items[1]->trigger();
    const std::vector<Action> expected = {Feature::OpenNote{kNotes[1]}, Feature::OpenNote{kNotes[1]},
                                          Feature::OpenNote{kNotes[1]}, Feature::RevealNote{kNotes[1]}};
    EXPECT_EQ(*screen.actions, expected);

    // The menu's Delete deletes at once.
    items[2]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(listedNotes(*screen.view), (std::vector<LocalNote>{kNotes[0], kNotes[2]}));
    screen.deliver();
    EXPECT_EQ(history.shared->deleted, std::vector<std::string>{kNotes[1].tokenId});
}

TEST(NoteHistoryView, ADeleteKeyOnARowAsksFirst) {
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        FakeHistory history;
        history.shared->stored = kNotes;
        HistoryScreen screen(history);
        screen.show();
        screen.deliver();
        RowListView& list = *screen.view->list();

        pressKeyOnRow(list, 0, key);
        QMessageBox* box = screen.view->confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(screen.view->confirmDeleteAll());
        EXPECT_EQ(box->text(), "Delete this note from history?");
        EXPECT_EQ(box->informativeText(),
                  "This removes your local copy of this created note URL. The note on the server is unaffected.");
        if (key == Qt::Key_Delete) {
            QApplication::processEvents();
            tess::testing::savePng(*box, "note-history-row-confirmation");
        }
        buttonNamed(*box, "Cancel")->click();
        QApplication::processEvents();
        EXPECT_EQ(screen.view->confirmation(), nullptr);
        EXPECT_EQ(screen.view->rowCount(), 3);

        pressKeyOnRow(list, 0, key);
        box = screen.view->confirmation();
        ASSERT_NE(box, nullptr);
        buttonNamed(*box, "Delete")->click();
        QApplication::processEvents();
        EXPECT_EQ(listedNotes(*screen.view), (std::vector<LocalNote>{kNotes[1], kNotes[2]}));
        screen.deliver();
        EXPECT_EQ(history.shared->deleted, std::vector<std::string>{kNotes[0].tokenId});
        EXPECT_EQ(history.shared->deleteAlls, 0);
    }
}

TEST(NoteHistoryView, ALongHistoryScrollsByItsBarAndTheKeys) {
    FakeHistory history;
    for (int i = 0; i < 30; ++i) {
        history.shared->stored.push_back(note("n" + std::to_string(i), "Note " + std::to_string(i), 1, "2099-01-01 00:00:00"));
    }
    HistoryScreen screen(history);
    screen.show();
    screen.deliver();
    RowListView& list = *screen.view->list();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());

    const QPoint onBar = bar->rect().center();
    QWheelEvent wheel(onBar, bar->mapToGlobal(onBar), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(list.rowAt({10, 0}), 0);
    screen.png("long");

    pressKeyOnRow(list, 0, Qt::Key_End);
    EXPECT_EQ(list.currentRow(), 29);
    EXPECT_TRUE(list.viewport()->rect().contains(list.rowRect(29)));
}

TEST(NoteHistoryView, AHistoryKeptAsideAndNotesKeptApartAreToldOnce) {
    struct Row {
        const char* name;
        NoteHistoryClient::Notices notices;
        QString message;
    };
    const QString keptAside = QStringLiteral("An earlier note history could not be read, so it was kept aside unchanged: "
                                             "/home/user/.local/share/tessarin/tessarin_history.json.unreadable");
    const QString oneApart = QStringLiteral("A note created while the note history was busy was kept in a file of its "
                                            "own and is now back in the history.");
    const QString recordsAside = QStringLiteral(
        "Notes kept in files of their own could not be brought back into the history, so they were kept aside "
        "unchanged: /home/user/.local/share/tessarin/tessarin_history.pending.unreadable");
    const std::vector<Row> rows = {
        {"kept-aside", {{"/home/user/.local/share/tessarin/tessarin_history.json.unreadable"}, {}}, keptAside},
        {"records-kept-aside",
         {{}, {kNotes[0].tokenId}, {"/home/user/.local/share/tessarin/tessarin_history.pending.unreadable"}},
         oneApart + QLatin1Char('\n') + recordsAside},
        {"kept-apart", {{}, {kNotes[0].tokenId}}, oneApart},
        {"kept-aside-and-apart",
         {{"/home/user/.local/share/tessarin/tessarin_history.json.unreadable"}, {kNotes[0].tokenId}},
         oneApart + QLatin1Char('\n') + keptAside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHistory history;
        history.shared->stored = {kNotes[0]};
        history.shared->notices = row.notices;
        {
            HistoryScreen screen(history);
            screen.show();
            screen.deliver();
            EXPECT_FALSE(screen.view->keptAsideNotice()->isHidden());
            EXPECT_EQ(screen.view->keptAsideNotice()->message(), row.message);
            EXPECT_EQ(screen.view->rowCount(), 1);
            screen.png(row.name);
            screen.deliver();   // shown, then used up
        }

        // Told once: a fresh state has nothing to say.
        HistoryScreen again(history);
        again.show();
        again.deliver();
        EXPECT_TRUE(again.view->keptAsideNotice()->isHidden());
    }

    EXPECT_EQ(NoteHistoryView::keptAsideText({"a", "b"}),
              "Earlier note histories could not be read, so they were kept aside unchanged: a, b");
    EXPECT_EQ(NoteHistoryView::recoveredText(3),
              "3 notes created while the note history was busy were kept in files of their own and are now back in "
              "the history.");
}

TEST(NoteHistoryView, ClearAllAsksFirst) {
    FakeHistory history;
    history.shared->stored = kNotes;
    HistoryScreen screen(history);
    screen.show();
    screen.deliver();

    EXPECT_TRUE(screen.view->clearAllButton()->tap());
    QMessageBox* box = screen.view->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(screen.view->confirmDeleteAll());
    EXPECT_EQ(box->text(), "Delete all note history?");
    EXPECT_EQ(box->informativeText(),
              "This removes your local copy of all created note URLs. The notes on the server are unaffected.");
    QApplication::processEvents();
    tess::testing::savePng(*box, "note-history-confirmation");

    buttonNamed(*box, "Cancel")->click();
    QApplication::processEvents();
    EXPECT_FALSE(screen.view->confirmDeleteAll());
    EXPECT_EQ(screen.view->rowCount(), 3);

    EXPECT_TRUE(screen.view->clearAllButton()->tap());
    box = screen.view->confirmation();
    ASSERT_NE(box, nullptr);
    buttonNamed(*box, "Delete All")->click();
    QApplication::processEvents();
    EXPECT_FALSE(screen.view->confirmDeleteAll());
    EXPECT_EQ(screen.view->face(), Face::emptyState);
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
    screen.deliver();
    EXPECT_EQ(history.shared->deleteAlls, 1);
    screen.png("cleared");
}

// The button appears only once the first load brings notes; by then the bar has long been laid out.
TEST(NoteHistoryView, ClearAllIsInReachAfterTheFirstLoad) {
    FakeHistory history;
    history.shared->stored = kNotes;
    HistoryScreen screen(history);
    screen.show();
    ScreenBar& bar = *screen.view->navigationBar();
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "not shown");

    screen.deliver();
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "");
    EXPECT_EQ(tess::testing::rectInBar(bar, *screen.view->clearAllButton()).right() + 1,
              bar.width() - ScreenBar::kSidePadding);
    tess::testing::clickInBar(bar, *screen.view->clearAllButton());
    QMessageBox* box = screen.view->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Delete all note history?");
    buttonNamed(*box, "Cancel")->click();
    QApplication::processEvents();

    // Emptied: the button goes with the rows.
    screen.view->clearAllButton()->tap();
    buttonNamed(*screen.view->confirmation(), "Delete All")->click();
    QApplication::processEvents();
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "not shown");
}

TEST(NoteHistoryView, EmptyHistory) {
    FakeHistory history;
    HistoryScreen screen(history);
    screen.show();
    screen.deliver();
    EXPECT_EQ(screen.view->face(), Face::emptyState);
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
    screen.png("empty");
}

TEST(NoteHistoryView, AnUnreadableHistoryShowsWhyInsteadOfTheEmptyState) {
    FakeHistory history;
    history.shared->failLoad = true;
    HistoryScreen screen(history);
    screen.show();
    screen.deliver();
    EXPECT_EQ(screen.view->face(), Face::loadError);
    EXPECT_EQ(screen.view->loadErrorText()->text(), "tessarin_history.json: not a list of notes");
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
    screen.png("load-error");
}

TEST(NoteHistoryView, DatesThatAreNoMomentShowNothing) {
    tess::testing::qtApp();
    EXPECT_FALSE(HistoryRowView::formattedDate(1.7e9).isEmpty());
    EXPECT_TRUE(HistoryRowView::formattedDate(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(HistoryRowView::formattedDate(std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_TRUE(HistoryRowView::formattedDate(1e300).isEmpty());
}

}  // namespace note_history_view_test
}  // namespace
}  // namespace tess
