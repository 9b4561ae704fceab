#include "ui/streams/StreamWatchView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/Announcer.h"
#include "ui/design/FocusRing.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemColors.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/streams/StreamChatList.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamLogView.h"
#include "ui/streams/StreamMessageModel.h"
#include "ui/streams/StreamStatusRow.h"

namespace tess {
namespace {

using Feature = StreamWatchFeature;
using State = Feature::State;

constexpr qreal kToolbarSymbol = 20;
// 18 points between the symbols, of which each button's margin (the ring's room) takes its share.
constexpr int kToolbarSpacing = std::max(0, 18 - 2 * FocusRing::kIconMargin);

QString qs(const std::string& text) { return QString::fromStdString(text); }

std::optional<QString> qs(const std::optional<std::string>& text) {
    return text ? std::optional<QString>(qs(*text)) : std::nullopt;
}

// The fields the screen shows besides the messages.
struct Shown {
    QString title;
    StreamStatusRow::Kind status;
    std::optional<QString> name;
    bool isClosed;
    bool hasMessages;
    std::optional<std::string> errorMessage;
    std::string composeText;
    bool isSending;
    bool operator==(const Shown&) const = default;
};

Shown shownOf(const State& s) {
    return Shown{StreamWatchView::navigationTitle(s),
                 StreamStatusRow::kindFor(s.isConnected, s.isClosed, s.isJoinAbandoned),
                 StreamStatusRow::nameText(s.mode == StreamMode::chat, qs(s.displayName)),
                 s.isClosed,
                 !s.messages->empty(),
                 s.errorMessage,
                 s.composeText,
                 s.isSending};
}

}  // namespace

StreamWatchView::StreamWatchView(Store store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)), layout_(new QVBoxLayout(this)),
      bar_(new ScreenBar(QString())),
      copyButton_(new SymbolButton(QStringLiteral("doc.on.doc"), TessColors::onSurfaceVar(), kToolbarSymbol,
                                   [this] { copyLog(); })),
      switchButton_(new SymbolButton(QStringLiteral("terminal"), TessColors::onSurfaceVar(), kToolbarSymbol,
                                     [this] { setLogMode(!isLogMode_); })),
      closeButton_(new SymbolButton(QStringLiteral("xmark.circle"), TessColors::error(), kToolbarSymbol,
                                    [this] { store_.send(Feature::CloseTapped{}); })),
      status_(new StreamStatusRow), errorBox_(new QWidget),
      error_(new TextLabel(QString(), TessFont::codeSmall(), TessColors::error())),
      compose_(new StreamComposeBar(
          [this](const QString& text) { store_.send(Feature::Binding::set(&State::composeText, text.toStdString())); },
          [this] { store_.send(Feature::SendTapped{}); })) {
    copyButton_->setIconName(QStringLiteral("Copy log"));
    switchButton_->setIconName(QStringLiteral("Switch presentation"));
    closeButton_->setIconName(QStringLiteral("Close stream"));
    auto* tools = new QWidget;
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(kToolbarSpacing);
    toolsLayout->addWidget(copyButton_);
    toolsLayout->addWidget(switchButton_);
    toolsLayout->addWidget(closeButton_);
    bar_->setTrailing(tools);

    auto* errorLayout = new ReadableColumn(errorBox_);
    errorLayout->setContentsMargins(16, 6, 16, 6);
    errorLayout->addWidget(error_);

    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(bar_);
    layout_->addWidget(status_);
    layout_->addWidget(errorBox_);
    layout_->addWidget(compose_);
    buildMessagesArea();

    shown_ = store_.observe(&shownOf, [this](const Shown&) { showState(store_.state()); });
    messages_ = store_.observe([](const State& s) -> const auto& { return s.messages; },
                               [this](const std::vector<StreamMessage>&) { followMessages(false); });
    stream_ = store_.observe([](const State& s) { return s.fullToken; },
                             [this, first = true](const std::string&) mutable {
                                 // Another stream in the same sheet: its rows start afresh.
                                 if (!std::exchange(first, false)) followMessages(true);
                             });
}

QString StreamWatchView::navigationTitle(const State& state) {
    if (state.mode == StreamMode::chat) return QStringLiteral("Tess Chat");
    return state.title ? qs(*state.title) : QStringLiteral("Stream");
}

StreamWatchView::Toolbar StreamWatchView::toolbarFor(const State& state, bool isLogMode) {
    return Toolbar{isLogMode && !state.messages->empty(),
                   isLogMode ? QStringLiteral("list.bullet.rectangle") : QStringLiteral("terminal"), !state.isClosed};
}

void StreamWatchView::setLogMode(bool isLogMode) {
    if (isLogMode == isLogMode_) return;
    // A fade still running would show in both pictures of the next one.
    delete switching_.data();
    const bool animate = isVisible();
    const QPixmap before = animate ? grab() : QPixmap();
    isLogMode_ = isLogMode;
    buildMessagesArea();
    if (const State* s = store_.current()) showState(*s);
    update();
    if (!animate) return;
    layout_->activate();
    switching_ = new FaceTransition(before, grab(), false, ground(), this, kSwitchMs, FaceTransition::easeInOut());
}

FaceTransition* StreamWatchView::switchTransition() const {
    const bool running = switching_ && switching_->animation()->state() == QAbstractAnimation::Running;
    return running ? switching_.data() : nullptr;
}

QColor StreamWatchView::ground() const {
    return isLogMode_ ? QColor(SystemColors::black()) : TessColors::surface().resolve(this);
}

void StreamWatchView::buildMessagesArea() {
    // The other presentation is built anew: it starts at its top, with no copy marks.
    delete chat_;
    chat_ = nullptr;
    delete log_;
    log_ = nullptr;
    QWidget* area = nullptr;
    if (isLogMode_) {
        log_ = new StreamLogView;
        area = log_;
    } else {
        chat_ = new StreamChatList([this](const std::string& text) {
            pasteboard_->copyText(text, Pasteboard::Options{std::nullopt, true});
            Announcer::say(*this, QStringLiteral("Message copied"));
        });
        area = chat_;
    }
    layout_->insertWidget(2, area, 1);
    // Shown now rather than when the event loop next runs, so the next layout and picture hold it.
    area->show();
    followMessages(true);
}

void StreamWatchView::followMessages(bool restart) {
    const State* s = store_.current();
    if (!s) return;
    if (chat_) {
        restart ? chat_->restart(*s->messages, s->isClosed) : chat_->follow(*s->messages, s->isClosed);
    }
    if (log_) {
        restart ? log_->restart(*s->messages, s->isClosed) : log_->follow(*s->messages, s->isClosed);
    }
    sayNews(*s, restart);
}

void StreamWatchView::sayNews(const State& state, bool restart) {
    const std::vector<StreamMessage>& messages = *state.messages;
    const bool first = !heardMessages_ || restart || messages.size() < *heardMessages_;
    const std::size_t from = first ? messages.size() : *heardMessages_;
    heardMessages_ = messages.size();
    const bool closed = state.isClosed && !heardClosed_ && !first;
    heardClosed_ = state.isClosed;
    // A screen reader hears each message as it comes, the focus staying in the message field; a
    // burst (a feed caught up after a break, a busy chat) is counted rather than read out whole.
    for (std::size_t i = from; i < messages.size(); ++i) {
        const StreamMessage& message = messages[i];
        const QString content = qs(message.content);
        const QString sender = message.sender ? qs(*message.sender) : QString();
        Announcer::say(*this, sender.isEmpty() ? content : QStringLiteral("%1: %2").arg(sender, content),
                       Announcer::Tally{QStringLiteral("new messages"), sender});
    }
    if (closed) Announcer::say(*this, StreamMessageModel::closedBannerText());
}

void StreamWatchView::showState(const State& state) {
    const Shown shown = shownOf(state);
    bar_->setTitle(shown.title);
    status_->setStatus(shown.status, shown.name);
    const Toolbar toolbar = toolbarFor(state, isLogMode_);
    copyButton_->setVisible(toolbar.copy);
    switchButton_->setSymbol(toolbar.switchSymbol);
    closeButton_->setVisible(toolbar.close);
    const bool errorNews = shown.errorMessage && (errorBox_->isHidden() || error_->text() != qs(*shown.errorMessage));
    if (shown.errorMessage) error_->setText(qs(*shown.errorMessage));
    errorBox_->setVisible(shown.errorMessage.has_value());
    // A new error (a send that failed) is read out as it appears.
    if (errorNews && error_->isVisible()) AccessibleAnnouncement::alert(*error_);
    compose_->setVisible(!shown.isClosed);
    compose_->setText(qs(shown.composeText));
    compose_->setSending(shown.isSending);
    // The closed flag also changes the chat list's rows.
    followMessages(false);
}

void StreamWatchView::copyLog() {
    const State* s = store_.current();
    if (!s || s->messages->empty()) return;
    pasteboard_->copyText(StreamLogView::logText(*s->messages), Pasteboard::Options{std::nullopt, true});
    Announcer::say(*this, QStringLiteral("Log copied"));
}

void StreamWatchView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the sheet being shown counts; a window restored from its minimised state is not.
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void StreamWatchView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) store_.send(Feature::OnDisappear{});
}

void StreamWatchView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ground());
}

}  // namespace tess
