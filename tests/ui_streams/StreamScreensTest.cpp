#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTextBlock>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/BuildConfig.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/streams/CliSnippets.h"
#include "core/models/ExpiryRules.h"
#include "tests/ui_notes/BarReach.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/RowListInput.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_design/ColumnCheck.h"
#include "tests/support/EventLoopSpin.h"
#include "tests/support/WorkBetweenTurns.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/RowListView.h"
#include "ui/design/SystemColors.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLayouts.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/notes/FaceTransition.h"
#include "ui/scanner/QRFrameDecoder.h"
#include "ui/streams/CLISnippetRow.h"
#include "ui/streams/StreamChatDelegate.h"
#include "ui/streams/StreamChatList.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamCreateView.h"
#include "ui/streams/StreamCreatedView.h"
#include "ui/streams/StreamLogView.h"
#include "ui/streams/StreamMessageBubble.h"
#include "ui/streams/StreamMessageModel.h"
#include "ui/streams/StreamRowView.h"
#include "ui/streams/StreamShareItem.h"
#include "ui/streams/StreamStatusRow.h"
#include "ui/streams/StreamWatchView.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace stream_screens_test {

using Watch = StreamWatchFeature;
using WatchState = Watch::State;
using Tab = StreamsTabFeature;
using TabState = Tab::State;
using testing::RecordingPasteboard;
using testing::RecordingShareService;
using testing::buttonNamed;
using testing::clickRow;
using testing::pressKeyOnRow;

const std::string kTokenId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "fedcba9876543210fedcba9876543210";
const std::string kFullToken = kTokenId + kSecret;

StreamMessage message(std::int64_t seq, std::string content, std::optional<std::string> sender = std::nullopt) {
    return StreamMessage{seq + 1000, seq, std::move(content), std::move(sender)};
}

// A store of `Feature` on a manual executor whose effects never run, recording what was sent.
template <class Feature>
struct Recorded {
    using State = typename Feature::State;
    using Action = typename Feature::Action;

    explicit Recorded(State initial)
        : store(std::move(initial),
                [sent = sent](State& s, const Action& a, const Dependencies& d) {
                    sent->push_back(a);
                    return Feature::reduce(s, a, d);
                },
                Dependencies::test(), std::make_shared<ManualExecutor>()) {}

    template <class Case>
    int count() const {
        int n = 0;
        for (const Action& a : *sent) n += std::holds_alternative<Case>(a) ? 1 : 0;
        return n;
    }

    std::shared_ptr<std::vector<Action>> sent = std::make_shared<std::vector<Action>>();
    Store<State, Action> store;
};

struct WatchScreen {
    explicit WatchScreen(WatchState initial = WatchState(kFullToken, std::nullopt)) : recorded(std::move(initial)) {
        tess::testing::qtApp();
        view = std::make_unique<StreamWatchView>(StreamWatchView::Store(recorded.store), pasteboard);
        view->resize(390, 760);
    }
    void show() { tess::testing::showScreen(*view); }
    void send(Watch::Action action) {
        recorded.store.send(std::move(action));
        QApplication::processEvents();
    }
    // Lets the fade of a presentation switch run to its end.
    void finishSwitch() {
        if (FaceTransition* fade = view->switchTransition()) {
            fade->animation()->setCurrentTime(fade->animation()->duration());
        }
        QApplication::processEvents();
    }
    void flip() {
        view->switchButton()->tap();
        finishSwitch();
    }
    void png(const std::string& name) {
        tess::testing::saveLightAndDarkPngs(*view, "stream-" + name, "stream-" + name + "-dark");
    }

    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    Recorded<Watch> recorded;
    std::unique_ptr<StreamWatchView> view;
};

TEST(StreamWatchView, StatusRowTitleAndToolbarTables) {
    using Kind = StreamStatusRow::Kind;
    EXPECT_EQ(StreamStatusRow::kindFor(false, false, false), Kind::connecting);
    EXPECT_EQ(StreamStatusRow::kindFor(true, false, false), Kind::live);
    EXPECT_EQ(StreamStatusRow::kindFor(true, true, false), Kind::live);
    EXPECT_EQ(StreamStatusRow::kindFor(false, true, false), Kind::none);
    EXPECT_EQ(StreamStatusRow::kindFor(false, false, true), Kind::none);  // the joining ended
    EXPECT_EQ(StreamStatusRow::nameText(true, QString("ana")), QString("· ana"));
    EXPECT_EQ(StreamStatusRow::nameText(false, QString("ana")), std::nullopt);
    EXPECT_EQ(StreamStatusRow::nameText(true, std::nullopt), std::nullopt);

    struct TitleRow {
        StreamMode mode;
        std::optional<std::string> title;
        QString expected;
    };
    for (const TitleRow& row : std::vector<TitleRow>{{StreamMode::chat, "Ops", "Tess Chat"},
                                                     {StreamMode::chat, std::nullopt, "Tess Chat"},
                                                     {StreamMode::broadcast, "<b>Ops</b>", "<b>Ops</b>"},
                                                     {StreamMode::broadcast, std::nullopt, "Stream"}}) {
        WatchState state(kFullToken, row.title);
        state.mode = row.mode;
        EXPECT_EQ(StreamWatchView::navigationTitle(state), row.expected);
    }

    struct ToolbarRow {
        bool hasMessages;
        bool isClosed;
        bool isLogMode;
        StreamWatchView::Toolbar expected;
    };
    const QString terminal = "terminal", list = "list.bullet.rectangle";
    for (const ToolbarRow& row : std::vector<ToolbarRow>{
             {false, false, false, {false, terminal, true}},
             {true, false, false, {false, terminal, true}},
             {false, false, true, {false, list, true}},
             {true, false, true, {true, list, true}},
             {true, true, true, {true, list, false}},
             {false, true, false, {false, terminal, false}},
         }) {
        WatchState state(kFullToken, std::nullopt);
        if (row.hasMessages) state.insertMessage(message(1, "a"));
        state.isClosed = row.isClosed;
        EXPECT_EQ(StreamWatchView::toolbarFor(state, row.isLogMode), row.expected);
    }
}

TEST(StreamWatchView, BubbleLinesLogTextAndComposeRules) {
    tess::testing::qtApp();
    const StreamMessage plain = message(42, "hello");
    const StreamMessage signed_ = message(7, "hi <i>there</i>", "ana");
    EXPECT_EQ(StreamMessageBubble(plain).lines(300), (QStringList{"hello", "#42"}));
    EXPECT_EQ(StreamMessageBubble(signed_).lines(300), (QStringList{"ana", "hi <i>there</i>", "#7"}));
    EXPECT_GT(StreamMessageBubble(signed_).height(300), StreamMessageBubble(plain).height(300));

    EXPECT_EQ(StreamLogView::logText({}), "");
    EXPECT_EQ(StreamLogView::logText({message(1, "a"), message(2, "b")}), "a\nb");

    struct LogRow {
        std::vector<StreamMessage> messages;
        bool isClosed;
        QString shown;
    };
    for (const LogRow& row : std::vector<LogRow>{{{}, false, "waiting for output…"},
                                                 {{}, true, "\n[stream closed]"},
                                                 {{message(1, "a"), message(2, "b")}, false, "a\nb"},
                                                 {{message(1, "a"), message(2, "b")}, true, "a\nb\n\n[stream closed]"}}) {
        StreamLogView log;
        log.follow(row.messages, row.isClosed);
        EXPECT_EQ(log.toPlainText(), row.shown);
    }

    struct BlankRow {
        QString text;
        bool blank;
    };
    for (const BlankRow& row : std::vector<BlankRow>{{"", true},
                                                     {" \t\u00a0\u2003", true},
                                                     {"\n", false},
                                                     {" \n ", false},
                                                     {" x ", false}}) {
        EXPECT_EQ(StreamComposeBar::isBlank(row.text), row.blank) << row.text.toStdString();
    }

    struct SendRow {
        bool isSending;
        QString text;
        bool spinner;
        bool enabled;
        int sendsOnReturn;
    };
    for (const SendRow& row : std::vector<SendRow>{{true, "hi", true, true, 1},
                                                   {true, "  ", true, false, 0},
                                                   {false, "  ", false, false, 0},
                                                   {false, "\n", false, true, 1},
                                                   {false, "hi", false, true, 1}}) {
        int sends = 0;
        StreamComposeBar bar([](const QString&) {}, [&sends] { ++sends; });
        bar.setText(row.text);
        bar.setSending(row.isSending);
        EXPECT_EQ(bar.showsSpinner(), row.spinner);
        EXPECT_EQ(bar.sendButton()->isVisibleTo(&bar), !row.spinner);
        EXPECT_EQ(bar.sendButton()->isEnabled(), row.enabled);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(bar.field(), &press);
        EXPECT_EQ(sends, row.sendsOnReturn) << row.text.toStdString();
    }
}

// The message field is read by its name alone, its "Message…" only drawn, where a user sees it.
TEST(StreamComposeBar, TheMessageFieldReadsItsNameWithoutRepeatingItAndShowsItsPlaceholder) {
    StreamComposeBar bar([](const QString&) {}, [] {});
    bar.resize(400, bar.height());
    bar.show();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(bar.field());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), "Message");
    EXPECT_EQ(field->text(QAccessible::Description), "") << "the placeholder repeats the name";

    const QRect area = bar.field()->geometry();
    const QImage empty = bar.grab().toImage().copy(area);
    bar.setText("x");
    const QImage typed = bar.grab().toImage().copy(area);
    bar.setText("");
    EXPECT_EQ(bar.grab().toImage().copy(area), empty);
    tess::testing::savePng(bar, "stream-compose-placeholder");
    // The placeholder is ink the typed text replaces.
    int inked = 0;
    for (int x = 0; x < empty.width(); ++x) {
        for (int y = 0; y < empty.height(); ++y) inked += empty.pixelColor(x, y) != typed.pixelColor(x, y) ? 1 : 0;
    }
    EXPECT_GT(inked, 40) << "no placeholder drawn";
}

TEST(StreamWatchView, FacesThroughTheStore) {
    WatchScreen screen;
    screen.show();
    // Connecting, with the empty state.
    EXPECT_EQ(screen.view->navigationBar()->title(), "Stream");
    EXPECT_EQ(screen.view->statusRow()->texts(), QStringList{"Connecting…"});
    auto* model = screen.view->chatList()->messageModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->kind(0), StreamMessageModel::RowKind::emptyState);
    EXPECT_FALSE(screen.view->composeBar()->isHidden());
    EXPECT_FALSE(screen.view->closeButton()->isHidden());
    EXPECT_TRUE(screen.view->copyButton()->isHidden());
    screen.png("connecting");

    // Live chat with a display name; bubbles with and without a sender.
    screen.send(Watch::SseJoined{"acc", StreamMode::chat, "ana"});
    screen.send(Watch::SseMessageReceived{message(1, "first")});
    screen.send(Watch::SseMessageReceived{message(2, "second <b>raw</b>", "bob")});
    EXPECT_EQ(screen.view->navigationBar()->title(), "Tess Chat");
    EXPECT_EQ(screen.view->statusRow()->texts(), (QStringList{"Live", "· ana"}));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->message(1)->sender, std::optional<std::string>("bob"));
    screen.png("live-chat");

    // A send under way shows the spinner; an error shows its line.
    screen.send(Watch::Binding::set(&WatchState::isSending, true));
    EXPECT_TRUE(screen.view->composeBar()->showsSpinner());
    screen.send(Watch::Binding::set(&WatchState::errorMessage, std::optional<std::string>("No HTTP response")));
    EXPECT_FALSE(screen.view->errorLine()->isHidden());
    EXPECT_EQ(screen.view->errorLine()->text(), "No HTTP response");
    EXPECT_EQ(screen.view->errorLine()->textFormat(), Qt::PlainText);
    screen.png("sending-and-error");

    // Live log; its copy carries no marker and goes out as a secret without expiry.
    screen.flip();
    ASSERT_NE(screen.view->logView(), nullptr);
    EXPECT_EQ(screen.view->chatList(), nullptr);
    EXPECT_FALSE(screen.view->copyButton()->isHidden());
    EXPECT_EQ(screen.view->switchButton()->symbol(), "list.bullet.rectangle");
    screen.png("live-log");

    // Closed: the marker in the log, no compose bar, no close button.
    screen.send(Watch::SseEnded{false});
    EXPECT_EQ(screen.view->logView()->toPlainText(), "first\nsecond <b>raw</b>\n\n[stream closed]");
    screen.view->copyButton()->tap();
    ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
    EXPECT_EQ(screen.pasteboard->copies[0].text, "first\nsecond <b>raw</b>");
    EXPECT_FALSE(screen.pasteboard->copies[0].options.expiresAfter);
    EXPECT_TRUE(screen.pasteboard->copies[0].options.isSecret);
    EXPECT_TRUE(screen.view->composeBar()->isHidden());
    EXPECT_TRUE(screen.view->closeButton()->isHidden());
    EXPECT_TRUE(screen.view->statusRow()->isHidden());
    screen.png("closed-log");

    // Back to the chat: rebuilt, with the banner at the end.
    screen.flip();
    ASSERT_NE(screen.view->chatList(), nullptr);
    model = screen.view->chatList()->messageModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->kind(2), StreamMessageModel::RowKind::closedBanner);
    screen.png("closed-chat");
}

TEST(StreamWatchView, TheConnectingSpinnerTurnsOnAScreenOpenedWhileJoining) {
    WatchScreen screen;  // made while joining, shown afterwards
    screen.show();
    StreamStatusRow* row = screen.view->statusRow();
    ASSERT_EQ(row->kind(), StreamStatusRow::Kind::connecting);
    ASSERT_TRUE(row->isVisible());
    const QImage first = row->grab().toImage();
    // Only the spinner moves: the text stays, its spokes' brightness runs round. It turns a step
    // every twelfth of a second; a loaded machine may give the loop its next turn later than that,
    // so the next step is waited for rather than a fixed while.
    const QRect spinner(0, 0, row->width() / 2, row->height());
    QImage second = first;
    EXPECT_TRUE(testing::spinUntil([&] {
        second = row->grab().toImage();
        return first.copy(spinner) != second.copy(spinner);
    })) << "the spinner stood still";
    const std::filesystem::path frame = tess::testing::artifactPath("stream-connecting-spinner-1");
    std::filesystem::create_directories(frame.parent_path());
    first.save(QString::fromStdString(frame.string()));
    second.save(QString::fromStdString(tess::testing::artifactPath("stream-connecting-spinner-2").string()));
    ASSERT_EQ(first.size(), second.size());
    const QRect text(row->width() / 2 + 1, 0, row->width() / 2 - 1, row->height());
    EXPECT_TRUE(first.copy(text) == second.copy(text)) << "the text moved";
}

TEST(StreamWatchView, AnEndedJoinShowsItsErrorWithNeitherSpinnerNorClosedBanner) {
    WatchScreen screen;
    screen.show();
    screen.send(Watch::SseJoinFailed{"The request timed out.", true});
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::connecting);
    screen.send(Watch::SseJoinFailed{"Conflict", false});
    EXPECT_TRUE(screen.view->statusRow()->isHidden());
    EXPECT_TRUE(screen.view->errorLine()->isVisible());
    EXPECT_EQ(screen.view->errorLine()->text(), "Conflict");
    auto* model = screen.view->chatList()->messageModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->kind(0), StreamMessageModel::RowKind::emptyState);
    EXPECT_FALSE(screen.view->closeButton()->isHidden());
    screen.png("join-ended");
    // A join made later leaves no error under "Live".
    screen.send(Watch::OnAppear{});
    EXPECT_EQ(screen.view->statusRow()->kind(), StreamStatusRow::Kind::connecting);
    screen.send(Watch::SseJoined{"acc", StreamMode::broadcast, std::nullopt});
    EXPECT_EQ(screen.view->statusRow()->texts(), QStringList{"Live"});
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
}

TEST(StreamWatchView, AFailingFeedShowsConnectingOverTheMessagesUntilItIsBack) {
    WatchScreen screen;
    screen.show();
    screen.send(Watch::SseJoined{"acc", StreamMode::chat, "ana"});
    screen.send(Watch::SseMessageReceived{message(1, "before the break")});
    StreamStatusRow* row = screen.view->statusRow();
    // The live dot's middle, and the colours it may show.
    const QPoint dot(20, row->height() / 2);
    const QColor success = TessColors::success().resolve(row);
    const QColor fill = TessColors::surfaceVariant().resolve(row);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
    };
    const auto rowInsideScreen = [&] {
        return row->isVisible() && screen.view->rect().contains(QRect(row->mapTo(screen.view.get(), QPoint()), row->size()));
    };
    ASSERT_TRUE(near(row->grab().toImage().pixelColor(dot), success));

    screen.send(Watch::SseFeedFailed{});
    EXPECT_EQ(row->kind(), StreamStatusRow::Kind::connecting);
    EXPECT_EQ(row->texts(), QStringList{"Connecting…"});
    EXPECT_TRUE(rowInsideScreen());
    const QImage failing = row->grab().toImage();
    EXPECT_TRUE(near(failing.pixelColor(dot), fill)) << "no live dot while the feed fails";
    // The spinner turns in the middle, where the text stood before.
    const QRect middle(row->width() / 4, 0, row->width() / 2, row->height());
    EXPECT_TRUE(testing::spinUntil([&] { return failing.copy(middle) != row->grab().toImage().copy(middle); }))
        << "the spinner stood still";
    // What arrived stays, and a message can still be written.
    ASSERT_EQ(screen.view->chatList()->messageModel()->rowCount(), 1);
    EXPECT_FALSE(screen.view->composeBar()->isHidden());
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
    screen.png("feed-failing");

    screen.send(Watch::SseFeedRestored{});
    EXPECT_EQ(row->texts(), (QStringList{"Live", "· ana"}));
    EXPECT_TRUE(rowInsideScreen());
    EXPECT_TRUE(near(row->grab().toImage().pixelColor(dot), success));
    screen.png("feed-restored");
}

TEST(StreamWatchView, RowsCopyMarksScrollingAndSelection) {
    WatchScreen screen;
    screen.show();
    for (int seq = 1; seq <= 30; ++seq) screen.send(Watch::SseMessageReceived{message(seq * 2, "message")});
    StreamChatList* list = screen.view->chatList();
    QApplication::processEvents();
    EXPECT_EQ(list->lastScrollTarget(), 29);

    // A late message lands in order and still scrolls to the highest seq.
    int inserted = 0;
    int resets = 0;
    QObject::connect(list->messageModel(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(list->messageModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    screen.send(Watch::SseMessageReceived{message(3, "late")});
    QApplication::processEvents();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(list->messageModel()->message(1)->content, "late");
    EXPECT_EQ(list->lastScrollTarget(), 30);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->messageModel()->index(30))));

    // Copy marks per bubble; the selection editor opens on one row only.
    EXPECT_TRUE(list->copyRow(1));
    EXPECT_TRUE(list->messageModel()->isCopied(1));
    EXPECT_FALSE(list->messageModel()->isCopied(2));
    EXPECT_EQ(screen.pasteboard->copies.back().text, "late");
    EXPECT_TRUE(screen.pasteboard->copies.back().options.isSecret);
    EXPECT_TRUE(list->openSelection(2));
    ASSERT_NE(list->selectionEditor(), nullptr);
    EXPECT_TRUE(list->selectionEditor()->isReadOnly());
    EXPECT_TRUE(list->openSelection(3));
    EXPECT_EQ(list->selectionRow(), 3);

    // Switching away and back rebuilds the list: the marks are gone.
    screen.view->setLogMode(true);
    screen.view->setLogMode(false);
    EXPECT_FALSE(screen.view->chatList()->messageModel()->isCopied(1));
}

// About as long as a message can be (the feed's line cap): prose with a line break now and then,
// or one unbroken run, as a pasted key would be.
std::string capLongProse() {
    const std::string sentence = "Store it somewhere safe, it is shown only once (really). ";
    std::string text;
    for (int i = 0; text.size() < 500000; ++i) text += i % 40 == 39 ? sentence + "\n" : sentence;
    return text;
}

std::string capLongRun() {
    std::string text(500000, 'a');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7919) % 26);
    return text;
}

TEST(StreamWatchView, AMessageAsLongAsTheCapNeverHoldsTheChat) {
    for (const auto& [name, longText] : {std::pair{"prose", capLongProse()}, std::pair{"run", capLongRun()}}) {
        SCOPED_TRACE(name);
        WatchScreen screen;
        screen.show();
        screen.send(Watch::SseJoined{"acc", StreamMode::chat, "ana"});
        const auto sendShort = [&](int seq) {
            screen.send(Watch::SseMessageReceived{message(seq, "short " + std::to_string(seq))});
        };
        for (int seq = 1; seq <= 20; ++seq) sendShort(seq);

        StreamChatList* list = screen.view->chatList();
        StreamChatDelegate* delegate = list->chatDelegate();
        const int longRow = 20;
        // The long message's layout work at every width, in characters, from its arrival on.
        const testing::WorkBetweenTurns turns([&]() -> long long {
            const StreamMessage* held = list->messageModel()->message(longRow);
            return held && held->seq == 21 ? delegate->bubble(longRow)->charactersLaidOut() : 0;
        });
        screen.send(Watch::SseMessageReceived{message(21, longText, "bob")});
        for (int seq = 22; seq <= 30; ++seq) sendShort(seq);
        testing::spinFor(std::chrono::milliseconds(200));
        QScrollBar* bar = list->verticalScrollBar();
        ASSERT_EQ(list->messageModel()->message(longRow)->seq, 21);
        // Scrolled through the chat, and the window resized.
        for (const double position : {0.0, 0.3, 0.6, 1.0, 0.5}) {
            bar->setValue(static_cast<int>(bar->maximum() * position));
            testing::spinFor(std::chrono::milliseconds(100));
        }
        for (const int width : {600, 320, 480, 390}) {
            screen.view->resize(width, 760);
            testing::spinFor(std::chrono::milliseconds(150));
        }
        // Its middle in view: the rest of it is laid out there, and the rows below move down to make
        // room. (A list item's own rectangle stops at 32,767 pixels: where the next row starts tells.)
        const QModelIndex longIndex = list->messageModel()->index(longRow);
        const QModelIndex nextIndex = list->messageModel()->index(longRow + 1);
        const auto middleInView = [&] {
            const int middle = (list->visualRect(longIndex).top() + list->visualRect(nextIndex).top()) / 2;
            bar->setValue(bar->value() + middle - list->viewport()->height() / 2);
        };
        middleInView();
        StreamMessageBubble* bubble = delegate->bubble(longRow);
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(testing::spinUntil([&] { return bubble->isComplete(delegate->bubbleWidth()); }));
        const long long most = turns.most();
        middleInView();
        QApplication::processEvents();
        const int width = delegate->bubbleWidth();
        const int rowHeight = list->visualRect(nextIndex).top() - list->visualRect(longIndex).top();
        EXPECT_EQ(rowHeight, static_cast<int>(bubble->height(width)) + StreamChatDelegate::kRowSpacing);
        EXPECT_GT(rowHeight, 100000);
        EXPECT_GT(bubble->lines(width).size(), 5000);

        // What shows there is its text: the bubble's fill crossed by lines of ink, its icon column clear.
        const QImage picture = list->viewport()->grab().toImage();
        const QColor fill = TessColors::surfaceVariant().resolve(list);
        const QPoint origin = delegate->contentOrigin(list->visualRect(longIndex), longRow);
        const auto differs = [&](int x, int y) {
            const QColor c = picture.pixelColor(x, y);
            return std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                       std::abs(c.blue() - fill.blue()) > 60;
        };
        int inked = 0;
        int iconColumn = 0;
        for (int y = 0; y < picture.height(); ++y) {
            inked += differs(origin.x() + static_cast<int>(StreamMessageBubble::kPadding) + 20, y) ? 1 : 0;
            iconColumn += differs(origin.x() + width - static_cast<int>(StreamMessageBubble::kPadding) - 2, y) ? 1 : 0;
        }
        EXPECT_GT(inked, picture.height() / 20) << "text drawn in the middle of the long message";
        EXPECT_EQ(iconColumn, 0);
        screen.png(std::string("chat-long-") + name);
        const PlainTextBlock whole(QString::fromStdString(longText), TessFont::body(), bubble->contentRect(width).width());
        EXPECT_EQ(whole.lines().size(), bubble->lines(width).size() - 2) << "the same layout: the bubble's text lines";
        // Laid out in one piece, the message would hold the chat for its whole layout at each
        // width; a slice at a time, the loop turns after each slice, and no more than a new
        // width's first window of lines joins one. Counted in characters, which no machine changes.
        EXPECT_GT(bubble->charactersLaidOut(), static_cast<long long>(longText.size())) << "whole at this width, and begun at others";
        EXPECT_LE(most, TextLayouts::kSlice + 2 * PlainTextBlock::kWholeLayoutLimit)
            << most << " characters of " << longText.size() << " in one turn of the loop, in " << turns.turns() << " turns";
    }
}

TEST(StreamWatchView, AppearsAndDisappearsWithTheSheetNotWithTheWindow) {
    WatchScreen screen;
    screen.show();
    EXPECT_EQ(screen.recorded.count<Watch::OnAppear>(), 1);
    screen.view->showMinimized();
    QApplication::processEvents();
    screen.view->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(screen.recorded.count<Watch::OnAppear>(), 1);
    EXPECT_EQ(screen.recorded.count<Watch::OnDisappear>(), 0);
    screen.view->hide();
    EXPECT_EQ(screen.recorded.count<Watch::OnDisappear>(), 1);
    screen.view->show();
    EXPECT_EQ(screen.recorded.count<Watch::OnAppear>(), 2);
}

TEST(StreamWatchView, TheLogAppendsAtTheEndAndRebuildsOnlyForAnEarlierMessage) {
    tess::testing::qtApp();
    StreamLogView log;
    std::vector<StreamMessage> messages{message(1, "a")};
    log.follow(messages, false);
    const int first = log.rebuildCount();
    messages.push_back(message(2, "b"));
    log.follow(messages, false);
    messages.push_back(message(3, "c"));
    log.follow(messages, false);
    EXPECT_EQ(log.rebuildCount(), first);
    EXPECT_EQ(log.toPlainText(), "a\nb\nc");
    messages.insert(messages.begin(), message(0, "z"));
    log.follow(messages, false);
    EXPECT_EQ(log.rebuildCount(), first + 1);
    EXPECT_EQ(log.toPlainText(), "z\na\nb\nc");
}

TEST(StreamCreateView, FormAndCreatedFaces) {
    tess::testing::qtApp();
    auto pasteboard = std::make_shared<RecordingPasteboard>();
    Recorded<StreamCreateFeature> recorded{StreamCreateFeature::State{}};
    StreamCreateView view(StreamCreateView::Store(recorded.store), pasteboard);
    view.resize(390, 760);
    tess::testing::showScreen(view);
    EXPECT_EQ(view.navigationBar()->title(), "New Stream");
    EXPECT_EQ(view.modeControl()->segments(), (QStringList{"Broadcast", "Chat"}));
    EXPECT_EQ(view.ttlButton()->text(), "1 hour");
    QStringList ttls;
    for (QAction* a : view.ttlMenu()->actions()) ttls << a->text();
    EXPECT_EQ(ttls, (QStringList{"1 hour", "6 hours", "24 hours"}));
    EXPECT_TRUE(view.errorBanner()->isHidden());
    tess::testing::saveLightAndDarkPngs(view, "stream-create-form", "stream-create-form-dark");

    view.modeControl()->choose(1);
    view.ttlMenu()->actions()[2]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(recorded.store.state().mode, StreamMode::chat);
    EXPECT_EQ(recorded.store.state().ttl, StreamTTL::oneDay);
    EXPECT_EQ(view.ttlButton()->text(), "24 hours");
    recorded.store.send(StreamCreateFeature::Binding::set(&StreamCreateFeature::State::errorMessage,
                                                          std::optional<std::string>("Too many requests.")));
    QApplication::processEvents();
    EXPECT_FALSE(view.errorBanner()->isHidden());
    tess::testing::saveLightAndDarkPngs(view, "stream-create-error", "stream-create-error-dark");
    recorded.store.send(StreamCreateFeature::Binding::set(&StreamCreateFeature::State::isLoading, true));
    QApplication::processEvents();
    EXPECT_TRUE(view.createButton()->isLoading());
    tess::testing::saveLightAndDarkPngs(view, "stream-create-loading", "stream-create-loading-dark");

    const PendingStream pending{kTokenId, kSecret};
    recorded.store.send(
        StreamCreateFeature::Binding::set(&StreamCreateFeature::State::createdStream, std::optional(pending)));
    QApplication::processEvents();
    StreamCreatedView* created = view.createdView();
    ASSERT_NE(created, nullptr);
    // The pictures show the created face, not the cross-fade from the form, and their QR code reads
    // back as the link beside it.
    ASSERT_TRUE(tess::testing::waitForFadesToEnd(view));
    tess::testing::saveLightAndDarkPngs(view, "stream-created", "stream-created-dark");
    for (const char* picture : {"stream-created", "stream-created-dark"}) {
        const QImage image(QString::fromStdString(tess::testing::artifactPath(picture).string()));
        ASSERT_FALSE(image.isNull()) << picture;
        EXPECT_EQ(QRFrameDecoder::decode(image), std::optional<QString>(created->linkRow()->link())) << picture;
    }

    const std::vector<std::string> lines = cliSnippets(pending);
    ASSERT_EQ(created->snippetRows().size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(created->snippetRows()[i]->command().toStdString(), lines[i]);
        EXPECT_NE(lines[i].find(kFullToken), std::string::npos);
    }
    EXPECT_EQ(created->linkRow()->link().toStdString(), pending.shareURL());
    // The QR code on screen reads back as the link.
    EXPECT_EQ(QRFrameDecoder::decode(created->qrCode()->grab().toImage()),
              std::optional<QString>(QString::fromStdString(pending.shareURL())));

    // Copy marks: the snippet mark moves, the link's is its own.
    created->snippetRows()[2]->copyButton()->tap();
    created->snippetRows()[0]->copyButton()->tap();
    EXPECT_TRUE(created->snippetRows()[0]->isCopied());
    EXPECT_FALSE(created->snippetRows()[2]->isCopied());
    EXPECT_FALSE(created->urlCopied());
    created->linkRow()->tap();
    EXPECT_TRUE(created->urlCopied());
    EXPECT_TRUE(created->snippetRows()[0]->isCopied());
    ASSERT_EQ(pasteboard->copies.size(), 3u);
    EXPECT_EQ(pasteboard->copies[2].text, pending.shareURL());
    for (const auto& copy : pasteboard->copies) {
        EXPECT_TRUE(copy.options.isSecret);
        EXPECT_FALSE(copy.options.expiresAfter);
    }

    recorded.sent->clear();
    created->shareButton()->tap();
    created->doneButton()->tap();
    ASSERT_EQ(recorded.sent->size(), 2u);
    EXPECT_EQ((*recorded.sent)[0], StreamCreateFeature::Action(StreamCreateFeature::ShareStream{pending}));
    EXPECT_EQ((*recorded.sent)[1], StreamCreateFeature::Action(StreamCreateFeature::Dismiss{}));
}

LocalStream localStream(std::string tokenId, std::optional<std::string> title, std::string expiresAt) {
    tokenId.resize(32, '0');
    return LocalStream{tokenId, kSecret, std::move(title), std::move(expiresAt), "2026-01-01T00:00:00Z"};
}

TEST(StreamsTabView, RowsTexts) {
    tess::testing::qtApp();
    const LocalStream untitled = localStream("aa", std::nullopt, "2099-01-01 10:00:00");
    const LocalStream expired = localStream("bb", "Ops <b>", "2000-01-01 00:00:00");
    const LocalStream shortExpiry = localStream("cc", "", "soon");
    EXPECT_EQ(StreamRowView::titleText(untitled), "Untitled Stream");
    EXPECT_EQ(StreamRowView::titleText(expired), "Ops <b>");
    EXPECT_EQ(StreamRowView::titleText(shortExpiry), "");
    EXPECT_EQ(StreamRowView::expiryText(untitled, false), "expires 2099-01-01");
    EXPECT_EQ(StreamRowView::expiryText(shortExpiry, false), "expires soon");
    EXPECT_EQ(StreamRowView::expiryText(expired, true), "Expired");
    const double now = currentUnixTime();
    EXPECT_TRUE(StreamRowView(expired).isExpired(now));
    EXPECT_FALSE(StreamRowView(untitled).isExpired(now));
    EXPECT_FALSE(StreamRowView(shortExpiry).isExpired(now));  // an expiry that does not parse

    struct ItemRow {
        std::string text;
        QString url;
    };
    for (const ItemRow& item : std::vector<ItemRow>{
             {"https://tessarin.example/stream/abc", "https://tessarin.example/stream/abc"},
             {"not a link with spaces ☃", QString::fromUtf8(build::kWebOrigin)},
             {"", QString::fromUtf8(build::kWebOrigin)}}) {
        EXPECT_EQ(StreamShareItem::from(item.text).id(), item.url) << item.text;
    }
}

struct TabScreen {
    TabScreen() : recorded(TabState{}) {
        tess::testing::qtApp();
        view = std::make_unique<StreamsTabView>(StreamsTabView::Store(recorded.store),
                                                PlatformServices{pasteboard, nullptr, nullptr, share});
        view->resize(390, 760);
    }
    void send(Tab::Action action) {
        recorded.store.send(std::move(action));
        QApplication::processEvents();
    }
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<RecordingShareService> share = std::make_shared<RecordingShareService>();
    Recorded<Tab> recorded;
    std::unique_ptr<StreamsTabView> view;
};

// Maximised on a large screen, a chat's messages, its log, its compose bar and the streams' rows
// keep the readable column, centred, while the grounds and bars behind them span the window.
TEST(StreamWatchView, OnALargeScreenMessagesComposeBarAndRowsKeepTheColumn) {
    const QSize wide(1920, 1080);
    const std::string line = "The deploy of the north-western region finished; every node answered, the last after "
                             "forty seconds, and the queue is empty again. ";
    WatchScreen screen;
    screen.view->resize(wide);
    screen.show();
    screen.send(Watch::SseJoined{"acc", StreamMode::chat, "ana"});
    screen.send(Watch::SseMessageReceived{message(1, line + line, "bob")});
    screen.send(Watch::SseMessageReceived{message(2, "short")});
    const struct {
        const char* face;
        bool log;
    } faces[] = {{"chat", false}, {"log", true}};
    for (const auto& face : faces) {
        SCOPED_TRACE(face.face);
        if (face.log) screen.flip();
        QApplication::processEvents();
        StreamWatchView& view = *screen.view;
        const QImage picture = view.grab().toImage();
        tess::testing::savePng(view, std::string("stream-maximised-") + face.face);
        QWidget* messages = face.log ? static_cast<QWidget*>(view.logView()) : static_cast<QWidget*>(view.chatList());
        ASSERT_NE(messages, nullptr);
        const QRect area(messages->mapTo(&view, QPoint(0, 0)), messages->size());
        EXPECT_EQ(area.width(), wide.width()) << "the messages' ground spans the window";
        const QColor ground = face.log ? QColor(SystemColors::black()) : TessColors::surface().resolve(&view);
        // The scroll bar keeps its place at the window's edge.
        tess::testing::expectPaintedInTheColumn(picture, view, area, ground, 16, face.face);

        const StreamComposeBar& bar = *view.composeBar();
        const QRect barAt(bar.mapTo(&view, QPoint(0, 0)), bar.size());
        EXPECT_EQ(barAt.width(), wide.width()) << "the compose bar spans the window";
        const QColor barGround = TessColors::surfaceVariant().resolve(&view);
        EXPECT_EQ(picture.pixelColor(2, barAt.center().y()), barGround);
        EXPECT_EQ(picture.pixelColor(wide.width() - 3, barAt.center().y()), barGround);
        const QRect field(bar.field()->mapTo(&view, QPoint(0, 0)), bar.field()->size());
        const QRect send(view.composeBar()->findChild<SymbolButton*>()->mapTo(&view, QPoint(0, 0)),
                         view.composeBar()->findChild<SymbolButton*>()->size());
        EXPECT_TRUE(tess::testing::columnOf(view).contains(field.united(send)));
        EXPECT_NEAR(field.united(send).center().x(), wide.width() / 2, 4) << "the field and send control centred";
    }
    // The wheel beside the log's column scrolls it as over its lines.
    for (std::int64_t seq = 3; seq < 120; ++seq) screen.send(Watch::SseMessageReceived{message(seq, "line")});
    StreamLogView& log = *screen.view->logView();
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
    ASSERT_GT(log.verticalScrollBar()->maximum(), 0);
    const int before = log.verticalScrollBar()->value();
    const QPointF beside(20, log.height() / 2.0);
    ASSERT_FALSE(log.viewport()->geometry().contains(beside.toPoint())) << "the point lies beside the column";
    QWheelEvent wheel(beside, log.mapToGlobal(beside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&log, &wheel);
    EXPECT_LT(log.verticalScrollBar()->value(), before);

    TabScreen tab;
    tab.view->resize(wide);
    tess::testing::showScreen(*tab.view);
    tab.send(Tab::StreamsLoaded{{localStream("aa", "Deploys of the north-western region", "2099-01-01 10:00:00"),
                                 localStream("bb", std::nullopt, "2000-01-01 00:00:00")}});
    ASSERT_EQ(tab.view->rowCount(), 2);
    RowListView& list = *tab.view->list();
    const QRect rows = list.rowRect(0).united(list.rowRect(1));
    EXPECT_LE(rows.width(), ReadableColumn::kWidth + 2 * RowListView::kRowPadding);
    EXPECT_NEAR(list.viewport()->mapTo(tab.view.get(), rows.center()).x(), wide.width() / 2, 4);
    const QRect area(list.viewport()->mapTo(tab.view.get(), QPoint(0, 0)), list.viewport()->size());
    tess::testing::expectPaintedInTheColumn(tab.view->grab().toImage(), *tab.view, area,
                                            TessColors::surface().resolve(tab.view.get()), 0, "rows");
    tess::testing::savePng(*tab.view, "streams-tab-maximised");
}

TEST(StreamsTabView, ListSheetsAndShare) {
    TabScreen screen;
    // The history is read through the test's own loaded list rather than a client.
    screen.recorded.store.send(Tab::Binding::set(&TabState::isLoaded, true));
    tess::testing::showScreen(*screen.view);
    EXPECT_EQ(screen.view->navigationBar()->title(), "Streams");
    EXPECT_FALSE(screen.view->emptyState()->isHidden());
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
    tess::testing::saveLightAndDarkPngs(*screen.view, "streams-tab-empty", "streams-tab-empty-dark");

    screen.send(Tab::StreamsLoaded{{localStream("aa", "Deploys", "2099-01-01 10:00:00"),
                                    localStream("bb", std::nullopt, "2000-01-01 00:00:00")}});
    ASSERT_EQ(screen.view->rowCount(), 2);
    EXPECT_FALSE(screen.view->clearAllButton()->isHidden());
    EXPECT_TRUE(screen.view->row(1).isExpired(currentUnixTime()));
    tess::testing::saveLightAndDarkPngs(*screen.view, "streams-tab-rows", "streams-tab-rows-dark");

    // Creation sheet: closing it otherwise keeps the form, "Cancel" resets it.
    screen.view->emptyCreateButton()->tap();
    QApplication::processEvents();
    ASSERT_NE(screen.view->createSheet(), nullptr);
    EXPECT_EQ(screen.view->createSheet()->windowModality(), Qt::WindowModal);
    screen.send(Tab::StreamCreate{StreamCreateFeature::Binding::set(&StreamCreateFeature::State::title,
                                                                   std::string("draft"))});
    screen.view->createSheet()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(screen.recorded.store.state().showingCreate);
    EXPECT_EQ(screen.recorded.store.state().streamCreate.title, "draft");
    EXPECT_EQ(screen.view->createSheet(), nullptr);
    screen.view->plusButton()->tap();
    QApplication::processEvents();
    ASSERT_NE(screen.view->createView(), nullptr);
    EXPECT_EQ(screen.view->createView()->titleField()->text(), "draft");
    screen.view->cancelButton()->tap();
    QApplication::processEvents();
    EXPECT_FALSE(screen.recorded.store.state().showingCreate);
    EXPECT_EQ(screen.recorded.store.state().streamCreate.title, "");

    // Share through the row's menu; finishing the dialog clears the link.
    auto menu = screen.view->rowMenu(0);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Share");
    EXPECT_EQ(menu->actions()[1]->text(), "Delete");
    menu->actions()[0]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(screen.share->requests.size(), 1u);
    const std::vector<std::string> shared{PendingStream{screen.view->row(0).stream().tokenId, kSecret}.shareURL()};
    EXPECT_EQ(screen.share->requests[0].items, shared);
    screen.share->requests[0].onFinished();
    QApplication::processEvents();
    EXPECT_FALSE(screen.recorded.store.state().shareURL);

    // The stream sheet: dark, "Done" dismisses; closing otherwise keeps the stream state.
    clickRow(*screen.view->list(), 0);
    QApplication::processEvents();
    ASSERT_NE(screen.view->watchSheet(), nullptr);
    EXPECT_EQ(screen.view->watchView()->navigationBar()->title(), "Deploys");
    EXPECT_EQ(InterfaceStyleSource::styleFor(screen.view->watchView()), InterfaceStyle::dark);
    tess::testing::savePng(*screen.view->watchSheet(), "streams-tab-watch-sheet");
    screen.view->watchSheet()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(screen.recorded.store.state().showingWatch);
    EXPECT_EQ(screen.recorded.store.state().watchState.title, std::optional<std::string>("Deploys"));
    EXPECT_EQ(screen.recorded.count<Tab::StreamWatch>() > 0, true);

    // Delete from the menu, then "Clear All" without asking.
    menu = screen.view->rowMenu(1);
    menu->actions()[1]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(screen.view->rowCount(), 1);
    screen.view->clearAllButton()->tap();
    QApplication::processEvents();
    EXPECT_EQ(screen.view->rowCount(), 0);
    EXPECT_TRUE(screen.view->clearAllButton()->isHidden());
}

// Delete or Backspace on a row asks first: the history holds the stream's only key.
TEST(StreamsTabView, ADeleteKeyOnARowAsksFirst) {
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        TabScreen screen;
        screen.recorded.store.send(Tab::Binding::set(&TabState::isLoaded, true));
        tess::testing::showScreen(*screen.view);
        const std::vector<LocalStream> streams{localStream("aa", "Deploys", "2099-01-01 10:00:00"),
                                               localStream("bb", std::nullopt, "2099-01-02 10:00:00")};
        screen.send(Tab::StreamsLoaded{streams});
        RowListView& list = *screen.view->list();
        pressKeyOnRow(list, 1, key);
        QMessageBox* box = screen.view->deleteConfirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Delete this stream from history?");
        EXPECT_EQ(screen.recorded.count<Tab::DeleteStream>(), 0);
        if (key == Qt::Key_Delete) {
            QApplication::processEvents();
            tess::testing::savePng(*box, "streams-tab-row-confirmation");
        }
        buttonNamed(*box, "Cancel")->click();
        QApplication::processEvents();
        EXPECT_EQ(screen.view->deleteConfirmation(), nullptr);
        EXPECT_EQ(screen.view->rowCount(), 2);

        pressKeyOnRow(list, 1, key);
        box = screen.view->deleteConfirmation();
        ASSERT_NE(box, nullptr);
        buttonNamed(*box, "Delete")->click();
        QApplication::processEvents();
        EXPECT_EQ(screen.recorded.store.state().streams, std::vector<LocalStream>{streams[0]});
        ASSERT_EQ(screen.view->rowCount(), 1);
        EXPECT_EQ(screen.view->row(0).stream(), streams[0]);
    }
}

// Pixels of exactly `color` inside `area`.
int pixelsOf(const QImage& picture, const QRect& area, const QColor& color) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right()); ++x) {
            count += picture.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// Rows of the log's picture with green text on them, merged into bands, one per painted line.
struct Band {
    int top;
    int bottom;
    int brightest;  // the strongest green of the band
};

std::vector<Band> greenBands(const QImage& picture) {
    std::vector<Band> bands;
    for (int y = 0; y < picture.height(); ++y) {
        int brightest = 0;
        for (int x = 0; x < picture.width() - 24; ++x) {  // clear of the scroll bar
            const QColor c = picture.pixelColor(x, y);
            if (c.green() > 40 && c.green() > c.red() + 20 && c.green() > c.blue() + 20) {
                brightest = std::max(brightest, c.green());
            }
        }
        if (brightest == 0) continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            bands.back().bottom = y;
            bands.back().brightest = std::max(bands.back().brightest, brightest);
        } else {
            bands.push_back({y, y, brightest});
        }
    }
    return bands;
}

QStringList blockTexts(const StreamLogView& log) {
    QStringList texts;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) texts << block.text();
    return texts;
}

TEST(StreamWatchView, TheLogsClosingMarkerStandsBelowTheInsetAndAnEmptyLine) {
    tess::testing::qtApp();
    const qreal line = QFontMetricsF(TessFont::mono(12, QFont::Normal)).height();
    struct Row {
        const char* name;
        std::vector<StreamMessage> messages;
        QStringList blocks;
        int textLines;
    };
    const std::vector<Row> rows = {
        {"two messages", {message(1, "a"), message(2, "b")}, {"a", "b", "", "[stream closed]"}, 2},
        {"no message", {}, {"", "[stream closed]"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StreamLogView log;
        log.resize(390, 300);
        log.follow(row.messages, true);
        log.show();
        QApplication::processEvents();
        EXPECT_EQ(blockTexts(log), row.blocks);
        const QImage picture = log.viewport()->grab().toImage();
        tess::testing::savePng(log, std::string("stream-log-closed-") + (row.textLines ? "text" : "empty"));
        const std::vector<Band> bands = greenBands(picture);
        // Painted: the text lines, then the marker alone, dimmer.
        ASSERT_EQ(static_cast<int>(bands.size()), row.textLines + 1);
        const Band& marker = bands.back();
        for (int i = 0; i < row.textLines; ++i) EXPECT_GT(bands[i].brightest, marker.brightest + 60);
        // Above the marker: the text's 16-point inset and one empty line, no more.
        const int above = row.textLines ? bands[row.textLines - 1].bottom + 1 : 16;
        EXPECT_GE(marker.top - above, 16 + line - 1);
        EXPECT_LE(marker.top - above, 16 + 2 * line);
        if (row.textLines == 2) {
            // Between the two text lines there is no such gap.
            EXPECT_LT(bands[1].bottom - bands[0].bottom, line + 1);
        }
    }
}

TEST(StreamWatchView, TheSwitchFlipsInsideAnEaseInOutFadeOfAFifthOfASecond) {
    WatchScreen screen;
    screen.show();
    screen.send(Watch::SseMessageReceived{message(1, "a")});
    const QPoint ground(screen.view->width() - 40, screen.view->height() / 2);
    const auto groundColor = [&] { return screen.view->grab().toImage().pixelColor(ground); };
    const QColor surface = TessColors::surface().resolve(screen.view.get());
    ASSERT_EQ(groundColor(), surface);

    screen.view->switchButton()->tap();
    FaceTransition* fade = screen.view->switchTransition();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(screen.view->isLogMode());
    EXPECT_EQ(fade->animation()->duration(), StreamWatchView::kSwitchMs);
    EXPECT_EQ(StreamWatchView::kSwitchMs, 200);
    // Ease in and out: slow at both ends, halfway at half the time.
    const QEasingCurve curve = fade->animation()->easingCurve();
    EXPECT_LT(curve.valueForProgress(0.2), 0.15);
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 0.01);
    EXPECT_GT(curve.valueForProgress(0.8), 0.85);

    // Halfway through, the surface is on its way to the log's black.
    fade->animation()->setCurrentTime(StreamWatchView::kSwitchMs / 2);
    const QColor halfway = groundColor();
    EXPECT_GT(halfway.lightness(), 0);
    EXPECT_LT(halfway.lightness(), surface.lightness());
    tess::testing::savePng(*screen.view, "stream-switch-halfway");

    screen.finishSwitch();
    EXPECT_EQ(groundColor(), QColor(0, 0, 0));
    EXPECT_EQ(screen.view->switchTransition(), nullptr);

    // Switching while hidden has nothing to fade.
    screen.view->hide();
    screen.view->setLogMode(false);
    EXPECT_EQ(screen.view->switchTransition(), nullptr);
}

TEST(StreamWatchView, ALongTitleEndsWithAnEllipsis) {
    WatchScreen screen(WatchState(kFullToken, "Deploys of the north-western region, night shift, second attempt"));
    screen.view->navigationBar()->setLeading(
        new BarTextButton(QStringLiteral("Done"), TessFont::body(), TessColors::onSurfaceVar(), [] {}));
    screen.show();
    const ScreenBar& bar = *screen.view->navigationBar();
    const QStringList lines = bar.titleLabel()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith("Deploys"));
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026))) << lines.front().toStdString();
    EXPECT_FALSE(bar.titleLabel()->geometry().intersects(bar.trailing()->geometry()));
    EXPECT_FALSE(bar.titleLabel()->geometry().intersects(bar.leading()->geometry()));
    screen.png("long-title");
}

TEST(StreamWatchView, BarControlsThatComeAndGoStayInReach) {
    WatchScreen screen;
    screen.show();
    ScreenBar& bar = *screen.view->navigationBar();
    struct Step {
        const char* name;
        std::function<void()> change;
        std::string copy;  // what barReach says of each control afterwards
        std::string switch_;
        std::string close;
    };
    const std::vector<Step> steps = {
        {"connecting, chat", [] {}, "not shown", "", ""},
        {"a message, then the log", [&] {
             screen.send(Watch::SseMessageReceived{message(1, "a")});
             screen.flip();
         }, "", "", ""},
        {"closed", [&] { screen.send(Watch::SseEnded{false}); }, "", "", "not shown"},
        {"back to the chat", [&] { screen.flip(); }, "not shown", "", "not shown"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(tess::testing::barReach(bar, *screen.view->copyButton()), step.copy);
        EXPECT_EQ(tess::testing::barReach(bar, *screen.view->switchButton()), step.switch_);
        EXPECT_EQ(tess::testing::barReach(bar, *screen.view->closeButton()), step.close);
        // The group of controls keeps to the trailing edge.
        EXPECT_EQ(tess::testing::rectInBar(bar, *bar.trailing()).right() + 1, bar.width() - ScreenBar::kSidePadding);
    }

    // Clicks at their centres reach them.
    screen.flip();
    tess::testing::clickInBar(bar, *screen.view->copyButton());
    ASSERT_EQ(screen.pasteboard->copies.size(), 1u);
    EXPECT_EQ(screen.pasteboard->copies[0].text, "a");
    tess::testing::clickInBar(bar, *screen.view->switchButton());
    screen.finishSwitch();
    EXPECT_FALSE(screen.view->isLogMode());
}

TEST(StreamsTabView, ClearAllThatComesWithTheFirstStreamsIsInReach) {
    TabScreen screen;
    screen.recorded.store.send(Tab::Binding::set(&TabState::isLoaded, true));
    tess::testing::showScreen(*screen.view);
    ScreenBar& bar = *screen.view->navigationBar();
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "not shown");
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->plusButton()), "");

    screen.send(Tab::StreamsLoaded{{localStream("aa", "Deploys", "2099-01-01 10:00:00")}});
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "");
    EXPECT_EQ(tess::testing::rectInBar(bar, *screen.view->clearAllButton()).left(), ScreenBar::kSidePadding);
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->plusButton()), "");
    tess::testing::clickInBar(bar, *screen.view->clearAllButton());
    QApplication::processEvents();
    EXPECT_EQ(screen.recorded.count<Tab::ClearAllStreams>(), 1);
    EXPECT_EQ(tess::testing::barReach(bar, *screen.view->clearAllButton()), "not shown");
}

TEST(StreamsTabView, ARowThatExpiresWhileListedShowsExpiredAtTheNextPaint) {
    TabScreen screen;
    const double expiry = *readInternetTime("2030-01-01 00:00:00");
    auto now = std::make_shared<double>(expiry - 60);
    screen.view->setClock(Clock{[now] { return *now; }});
    screen.recorded.store.send(Tab::Binding::set(&TabState::isLoaded, true));
    tess::testing::showScreen(*screen.view);
    screen.send(Tab::StreamsLoaded{{localStream("aa", "Deploys", "2030-01-01 00:00:00")}});
    RowListView& list = *screen.view->list();
    const QRect row = list.rowRect(0);
    const QPoint dot(16 + 4, row.center().y());
    const auto picture = [&] { return list.viewport()->grab().toImage(); };
    const QColor error = TessColors::error().resolve(&list);

    const QImage before = picture();
    EXPECT_EQ(before.pixelColor(dot), TessColors::primary().resolve(&list));
    EXPECT_EQ(pixelsOf(before, row, error), 0);
    tess::testing::saveLightAndDarkPngs(*screen.view, "streams-tab-before-expiry", "streams-tab-before-expiry-dark");

    // The expiry passes; the list itself does not change.
    *now = expiry + 1;
    const QImage after = picture();
    EXPECT_EQ(after.pixelColor(dot), TessColors::onSurfaceDim().resolve(&list));
    EXPECT_GT(pixelsOf(after, row, error), 10);
    EXPECT_EQ(screen.view->rowCount(), 1);
    tess::testing::saveLightAndDarkPngs(*screen.view, "streams-tab-expired-while-listed",
                                        "streams-tab-expired-while-listed-dark");
}

}  // namespace stream_screens_test
}  // namespace
}  // namespace tess
