#include "ui/notes/NoteRevealView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/notes/NoteLabels.h"
#include "ui/design/ActivityIndicator.h"
#include "ui/design/Announcer.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = NoteRevealFeature;
using State = Feature::State;

constexpr qreal kLargeSymbol = 44;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QWidget* transparentPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    return page;
}

// Wraps `inner` with `side` points of space on the left and right.
QWidget* padded(QWidget* inner, int side) {
    auto* row = transparentPage();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(inner);
    return row;
}

// A face that scrolls when the sheet is too short for it, centred in it otherwise.
QWidget* scrolling(QWidget* page) {
    auto* scroll = new ScrollPage;
    scroll->setPage(page);
    return scroll;
}

// The revealed text's block: a rounded fill that copies the text when clicked.
class ContentBlock : public TapTarget {
public:
    static constexpr int kPadding = 16;
    static constexpr qreal kCornerRadius = 12;

    explicit ContentBlock(std::function<void()> action) : TapTarget(std::move(action)) {}

protected:
    FocusRing::Shape focusShape() const override { return {.area = QRectF(rect()), .corner = kCornerRadius}; }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(path, TessColors::surfaceVariant().resolve(this));
    }
};

}  // namespace

NoteRevealView::NoteRevealView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard,
                               QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ScreenBar(QStringLiteral("Reveal Note"));
    layout->addWidget(bar_);

    pages_ = new QStackedWidget;
    backgroundPage_ = transparentPage();
    loadingPage_ = buildLoading();
    preRevealPage_ = scrolling(buildPreReveal());
    pages_->addWidget(backgroundPage_);
    pages_->addWidget(loadingPage_);
    pages_->addWidget(preRevealPage_);
    pages_->addWidget(buildRevealed());
    pages_->addWidget(buildError());
    layout->addWidget(pages_, 1);

    // Each field the screen shows is observed on its own; any change redraws the chosen face.
    const auto redraw = [this](const auto&) { render(); };
    subscriptions_.push_back(store_.observe([](const State& s) { return s.isLoadingMeta; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.revealed; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.meta; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.isRevealing; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.decryptedContent; }, redraw));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.password; }, redraw));
}

NoteRevealView::~NoteRevealView() = default;

NoteRevealView::Face NoteRevealView::faceFor(const State& state) {
    if (state.isLoadingMeta) return Face::loading;
    if (state.revealed) return Face::revealed;
    if (state.meta) return Face::preReveal;
    if (state.errorMessage) return Face::error;
    return Face::background;
}

QWidget* NoteRevealView::buildLoading() {
    auto* page = transparentPage();
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new ActivityIndicator(TessColors::primary()), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

QWidget* NoteRevealView::buildPreReveal() {
    auto* page = transparentPage();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    layout->addStretch(1);

    auto* summary = transparentPage();
    auto* summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(24, 0, 24, 0);
    summaryLayout->setSpacing(12);
    summarySymbol_ = new SymbolView(QStringLiteral("eye.slash.fill"), kLargeSymbol, TessColors::primary());
    summaryLayout->addWidget(summarySymbol_, 0, Qt::AlignHCenter);
    summaryTitle_ = new TextLabel(QString(), TessFont::heading(), TessColors::onSurface(), Qt::AlignHCenter);
    summaryLayout->addWidget(summaryTitle_);

    auto* pills = transparentPage();
    auto* pillsLayout = new QHBoxLayout(pills);
    pillsLayout->setContentsMargins(0, 0, 0, 0);
    pillsLayout->setSpacing(16);
    viewsLeftPill_ = new TessPill(QStringLiteral("Views Left"), QString(), TessColors::warning());
    maxViewsPill_ = new TessPill(QStringLiteral("Max Views"), QString(), TessColors::onSurfaceVar());
    pillsLayout->addStretch(1);
    pillsLayout->addWidget(viewsLeftPill_);
    pillsLayout->addWidget(maxViewsPill_);
    pillsLayout->addStretch(1);
    summaryLayout->addWidget(pills);

    passwordNote_ = transparentPage();
    auto* noteLayout = new QHBoxLayout(passwordNote_);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(6);
    noteLayout->addStretch(1);
    noteLayout->addWidget(new SymbolView(QStringLiteral("lock.fill"), systemFont(SystemTextStyle::caption),
                                         TessColors::warning()));
    noteLayout->addWidget(
        TextLabel::unwrapped(QStringLiteral("Password protected"), TessFont::caption(), TessColors::warning()));
    noteLayout->addStretch(1);
    summaryLayout->addWidget(passwordNote_);
    viewNote_ = TextLabel::unwrapped(QStringLiteral("Reading this note will use one view."), TessFont::caption(),
                                     TessColors::onSurfaceVar(), Qt::AlignHCenter);
    summaryLayout->addWidget(viewNote_);
    layout->addWidget(summary);

    passwordField_ = new TessTextField(
        QStringLiteral("Enter password"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::password, text.toStdString()));
                    }},
        true, KeyboardType::standard, Autocapitalization::never, SubmitLabel::go);
    // The submit key still works while the request runs; the feature ignores a second reveal.
    passwordField_->setOnSubmit([this] { reveal(); });
    passwordRow_ = padded(passwordField_, 24);
    layout->addWidget(passwordRow_);

    banner_ = new TessErrorBanner(QString());
    bannerRow_ = padded(banner_, 24);
    layout->addWidget(bannerRow_);

    revealButton_ = new TessButton(QStringLiteral("Reveal Note"), false, false, [this] { reveal(); });
    layout->addWidget(padded(revealButton_, 24));
    layout->addStretch(1);
    return page;
}

QWidget* NoteRevealView::buildRevealed() {
    auto* page = new ScrollPage;
    revealedPage_ = page;

    auto* content = transparentPage();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    auto* status = transparentPage();
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusSymbol_ = new SymbolView(QStringLiteral("eye"), TessFont::caption(), TessColors::warning());
    statusText_ = TextLabel::unwrapped(QString(), TessFont::caption(), TessColors::warning());
    statusLayout->addWidget(statusSymbol_);
    statusLayout->addWidget(statusText_);
    statusLayout->addStretch(1);
    layout->addWidget(status);

    revealedTitle_ =
        new TextLabel(QString(), TessFont::heading(), TessColors::onSurface(), Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(revealedTitle_);

    contentBlock_ = new ContentBlock([this] { copyContent(); });
    auto* blockLayout = new QHBoxLayout(contentBlock_);
    blockLayout->setContentsMargins(ContentBlock::kPadding, ContentBlock::kPadding, ContentBlock::kPadding,
                                    ContentBlock::kPadding);
    noteText_ = new TextLabel(QString(), TessFont::body(), TessColors::onSurface(), Qt::AlignLeft | Qt::AlignTop);
    noteText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Clicks go to the block, which copies.
    noteText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    copySymbol_ = new SymbolView(QStringLiteral("doc.on.doc"), systemFont(SystemTextStyle::caption),
                                 TessColors::onSurfaceVar());
    blockLayout->addWidget(noteText_, 1, Qt::AlignTop);
    blockLayout->addWidget(copySymbol_, 0, Qt::AlignTop);
    layout->addWidget(contentBlock_);
    layout->addStretch(1);

    page->setPage(content);
    return revealedPage_;
}

QWidget* NoteRevealView::buildError() {
    auto* page = transparentPage();
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(20);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), kLargeSymbol, TessColors::error()), 0,
                      Qt::AlignHCenter);
    errorText_ = new TextLabel(QString(), TessFont::body(), TessColors::onSurface(), Qt::AlignHCenter);
    layout->addWidget(padded(errorText_, 32));
    layout->addStretch(1);
    errorPage_ = scrolling(page);
    return errorPage_;
}

void NoteRevealView::render() {
    const State& state = store_.state();
    face_ = faceFor(state);
    switch (face_) {
        case Face::background: pages_->setCurrentWidget(backgroundPage_); break;
        case Face::loading: pages_->setCurrentWidget(loadingPage_); break;
        case Face::revealed:
            renderRevealed(state);
            pages_->setCurrentWidget(revealedPage_);
            break;
        case Face::preReveal:
            renderPreReveal(state);
            pages_->setCurrentWidget(preRevealPage_);
            break;
        case Face::error:
            errorText_->setText(qs(*state.errorMessage));
            pages_->setCurrentWidget(errorPage_);
            break;
    }
}

void NoteRevealView::renderPreReveal(const State& state) {
    const NoteMetaResponse& meta = *state.meta;
    summarySymbol_->setSymbol(meta.hasPassword ? QStringLiteral("lock.fill") : QStringLiteral("eye.slash.fill"));
    summaryTitle_->setVisible(meta.title.has_value());
    summaryTitle_->setText(meta.title ? qs(*meta.title) : QString());
    viewsLeftPill_->setValue(qs(viewsLeftText(meta.maxViews, meta.viewCount)));
    maxViewsPill_->setValue(QString::number(meta.maxViews));
    passwordNote_->setVisible(meta.hasPassword);
    viewNote_->setVisible(!meta.hasPassword);
    passwordRow_->setVisible(meta.hasPassword);
    passwordField_->setText(qs(state.password));
    bannerRow_->setVisible(state.errorMessage.has_value());
    banner_->setMessage(state.errorMessage ? qs(*state.errorMessage) : QString());
    revealButton_->setLoading(state.isRevealing);
}

void NoteRevealView::renderRevealed(const State& state) {
    const NoteRevealResponse& revealed = *state.revealed;
    if (revealed.destroyed) {
        statusSymbol_->setSymbol(QStringLiteral("flame.fill"));
        statusSymbol_->setTint(TessColors::error());
        statusText_->setColor(TessColors::error());
        statusText_->setText(QStringLiteral("Note destroyed"));
    } else {
        statusSymbol_->setSymbol(QStringLiteral("eye"));
        statusSymbol_->setTint(TessColors::warning());
        statusText_->setColor(TessColors::warning());
        statusText_->setText(qs(viewsRemainingText(revealed.maxViews, revealed.viewCount)));
    }
    revealedTitle_->setVisible(revealed.title.has_value());
    revealedTitle_->setText(revealed.title ? qs(*revealed.title) : QString());
    noteText_->setText(qs(state.noteText().value_or(std::string())));
}

void NoteRevealView::reveal() {
    const std::optional<std::string> before = store_.state().errorMessage;
    store_.send(Feature::RevealTapped{});
    // A try refused as the one before (a wrong password again) leaves the screen as it was; its
    // message is still the answer to this try.
    const State& after = store_.state();
    if (before && after.errorMessage == before && !after.isRevealing) banner_->sayAgain();
}

void NoteRevealView::copyContent() {
    const auto text = store_.state().noteText();
    if (!text) return;
    // No expiry, as for every copy control of these screens; clipboard managers are asked not to
    // keep the text, which is a secret meant to be read once.
    if (pasteboard_) pasteboard_->copyText(*text, Pasteboard::Options{std::nullopt, true});
    contentCopied_ = true;
    Announcer::say(*this, QStringLiteral("Note copied"));
    copySymbol_->setSymbol(QStringLiteral("checkmark"));
    copySymbol_->setTint(TessColors::success());
}

void NoteRevealView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from minimised is not an appearance.
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void NoteRevealView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
