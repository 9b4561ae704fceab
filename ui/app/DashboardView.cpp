#include "ui/app/DashboardView.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "core/foundation/SafeMath.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/ChamferedPanel.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/InboxItemRow.h"
#include "ui/app/NoteRowView.h"
#include "ui/app/RevealInputView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TrackedFont.h"
#include "ui/design/FocusRing.h"
#include "ui/design/FormLayout.h"
#include "ui/design/ActivityIndicator.h"
#include "ui/design/QRScannerSheet.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/notes/ShareSheet.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = DashboardFeature;
using Binding = Feature::Binding;

constexpr int kHeaderSymbolSize = 22;

QWidget* transparent() {
    auto* widget = new QWidget;
    widget->setAutoFillBackground(false);
    return widget;
}

// A count on a faint capsule of the accent colour.
class CountBadge : public QWidget {
public:
    explicit CountBadge(TextLabel* count) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->addWidget(count);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = TessColors::primary().resolve(this);
        fill.setAlphaF(fill.alphaF() * 0.15);
        QPainterPath capsule;
        const qreal radius = height() / 2.0;
        capsule.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(capsule, fill);
    }
};

TextLabel* sectionTitle(const QString& text, qreal tracking) {
    return TextLabel::unwrapped(text, trackedFont(TessFont::sectionLabel(), tracking), TessColors::onSurfaceVar());
}

}  // namespace

DashboardView::DashboardView(FeatureStore store, Dependencies dependencies,
                             std::shared_ptr<MainThreadExecutor> executor, PlatformServices services, QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      dependencies_(std::move(dependencies)),
      executor_(std::move(executor)),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("dashboardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollPage;
    layout->addWidget(scroll);

    auto* page = transparent();
    auto* content = new QVBoxLayout(page);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(16);
    content->addWidget(buildHeader());
    content->addWidget(buildCredits());
    content->addWidget(buildActionCards());
    revealButton_ = buildRevealButton();
    content->addWidget(revealButton_);
    revealField_ = new RevealInputView(
        TextBinding{QString(), [this](const QString& text) { send(Binding::set(&State::revealInput, text.toStdString())); }},
        [this] { send(Feature::RevealInputSubmitted{}); },
        [this] {
            send(Binding::set(&State::showingRevealInput, false));
            send(Binding::set(&State::revealInput, std::string()));
        },
        [this] { openScanner(); });
    revealField_->hide();
    content->addWidget(revealField_);
    inboxHost_ = transparent();
    column(inboxHost_, 0);
    content->addWidget(inboxHost_);
    notesHost_ = transparent();
    column(notesHost_, 0);
    content->addWidget(notesHost_);
    content->addStretch(1);
    // The screen paints the surface itself.
    scroll->setPage(page);

    observe();
}

// The sheets are children of the screen and end with it.
DashboardView::~DashboardView() = default;

void DashboardView::appear() { send(Feature::OnAppear{}); }

QWidget* DashboardView::buildHeader() {
    auto* header = transparent();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto* brand = new QVBoxLayout;
    brand->setSpacing(2);
    brand->addWidget(TextLabel::unwrapped(QStringLiteral("Tessarin"),
                                          trackedFont(TessFont::display(28, QFont::Bold), -0.5), TessColors::onSurface()));
    brand->addWidget(TextLabel::unwrapped(QStringLiteral("ENCRYPTED NETWORK"),
                                          trackedFont(TessFont::mono(11, QFont::Medium), 2), TessColors::onSurfaceVar()));
    row->addLayout(brand);
    row->addStretch(1);

    // Each symbol keeps a margin for the focus ring, which the 20 points between them include.
    constexpr int margin = FocusRing::kIconMargin;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(std::max(0, 20 - 2 * margin));
    syncButton_ = new CardButton([this] { send(Feature::SyncTapped{}); });
    syncButton_->setIconName(QStringLiteral("Sync inbox"));
    syncFaces_ = new QStackedLayout(syncButton_);
    syncFaces_->setContentsMargins(margin, margin, margin, margin);
    syncFaces_->addWidget(
        new SymbolView(QStringLiteral("arrow.triangle.2.circlepath"), qreal(kHeaderSymbolSize), TessColors::onSurfaceVar()));
    syncSpinner_ = new ActivityIndicator(TessColors::primary(), 0.8);
    syncSpinner_->setMinimumSize(0, 0);
    syncFaces_->addWidget(syncSpinner_);
    syncButton_->setFixedSize(syncFaces_->widget(0)->sizeHint() + QSize(2 * margin, 2 * margin));
    buttons->addWidget(syncButton_, 0, Qt::AlignVCenter);

    qrButton_ = new CardButton([this] { openScanner(); });
    qrButton_->setIconName(QStringLiteral("Scan QR Code"));
    auto* qrFace = new QHBoxLayout(qrButton_);
    qrFace->setContentsMargins(margin, margin, margin, margin);
    qrFace->addWidget(
        new SymbolView(QStringLiteral("qrcode.viewfinder"), qreal(kHeaderSymbolSize), TessColors::onSurfaceVar()));
    buttons->addWidget(qrButton_, 0, Qt::AlignVCenter);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignTop);
    row->setAlignment(brand, Qt::AlignTop);
    return header;
}

QWidget* DashboardView::buildCredits() {
    auto* credits = transparent();
    auto* layout = column(credits, 4);
    creditPill_ = new TessPill(QStringLiteral("Credit"), QStringLiteral("0"), TessColors::primary());
    // The balance only shows: static text to assistive tools, and no stop for the keyboard.
    creditBox_ = transparent();
    auto* face = new QHBoxLayout(creditBox_);
    face->setContentsMargins(0, 0, 0, 0);
    face->addWidget(creditPill_, 0, Qt::AlignCenter);
    creditBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(creditBox_);
    creditLine_ = TextLabel::unwrapped(QString(), TessFont::mono(11, QFont::Medium), TessColors::onSurfaceDim(),
                                       Qt::AlignCenter);
    layout->addWidget(creditLine_, 0, Qt::AlignHCenter);
    return credits;
}

QWidget* DashboardView::buildActionCards() {
    auto* cards = transparent();
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    newNoteCard_ = new ActionCard(QStringLiteral("lock.fill"), QStringLiteral("NEW NOTE"), QStringLiteral("AES-256-GCM"),
                                  TessColors::primary(), [this] { openCompose(); });
    newStreamCard_ = new ActionCard(QStringLiteral("sensor.tag.radiowaves.forward"), QStringLiteral("NEW STREAM"),
                                    QStringLiteral("Live SSE"), TessColors::primary(), [this] { newStream(); });
    row->addWidget(newNoteCard_, 1);
    row->addWidget(newStreamCard_, 1);
    return cards;
}

CardButton* DashboardView::buildRevealButton() {
    auto* button = new CardButton([this] { send(Binding::set(&State::showingRevealInput, true)); },
                                  ChamferedCard{.cornerSize = 8});
    button->setAccessibleName(QStringLiteral("REVEAL A NOTE"));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("eye.fill"), systemFont(SystemTextStyle::body), TessColors::onSurfaceVar()));
    row->addWidget(sectionTitle(QStringLiteral("REVEAL A NOTE"), 1));
    row->addStretch(1);
    row->addWidget(
        new SymbolView(QStringLiteral("chevron.right"), systemFont(SystemTextStyle::caption2), TessColors::onSurfaceDim()));
    return button;
}

void DashboardView::observe() {
    auto& subs = subscriptions_;
    subs.push_back(store_.observe([](const State& s) { return std::pair(s.credits, s.freeCredits); },
                                  [this](const std::pair<std::int64_t, std::int64_t>& c) { showCredits(c.first, c.second); }));
    subs.push_back(store_.observe([](const State& s) { return s.isSyncingInbox; }, [this](bool v) { showSyncing(v); }));
    subs.push_back(store_.observe([](const State& s) { return s.showingRevealInput; },
                                  [this](bool v) { showRevealField(v); }));
    subs.push_back(store_.observe([](const State& s) { return s.revealInput; },
                                  [this](const std::string& v) { revealField_->setText(QString::fromStdString(v)); }));
    subs.push_back(store_.observe([](const State& s) { return s.inboxItems; },
                                  [this](const std::vector<SelfInboxItem>& items) { renderInbox(items); }));
    subs.push_back(store_.observe(
        [](const State& s) { return std::tuple(s.remoteNotes, s.isLoadingAccount, s.inboxItems.empty()); },
        [this](const auto&) { renderNotes(); }));
}

void DashboardView::showCredits(std::int64_t credits, std::int64_t freeCredits) {
    creditPill_->setValue(QString::number(saturatingAdd(credits, freeCredits)));
    creditPill_->setAccessibleName(QStringLiteral("Credits: ") + creditPill_->value());
    creditLine_->setText(QString::number(credits) + QStringLiteral(" purchased \u00b7 ") + QString::number(freeCredits) +
                         QStringLiteral("/10 free weekly"));
}

void DashboardView::showRevealField(bool shown) {
    QWidget* focus = window()->focusWidget();
    const bool heldFocus = !shown && focus != nullptr && revealField_->isAncestorOf(focus);
    revealField_->setVisible(shown);
    // Submitted or cancelled, the field goes; its window's focus goes back to the button that opened
    // it, not on to whatever follows (and there it waits while a sheet the field opened is up).
    if (heldFocus) revealButton_->setFocus(Qt::OtherFocusReason);
}

void DashboardView::showSyncing(bool syncing) {
    syncFaces_->setCurrentIndex(syncing ? 1 : 0);
    syncButton_->setEnabled(!syncing);
}

bool DashboardView::syncShowsSpinner() const { return syncFaces_->currentWidget() == syncSpinner_; }

void DashboardView::clear(QWidget* host) {
    // A row may be inside its own click (an inbox row's tap empties the list), so it goes later.
    QLayout* layout = host->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        const std::unique_ptr<QLayoutItem> owned(item);
        if (QWidget* widget = owned->widget()) {
            widget->hide();
            widget->deleteLater();
        }
    }
}

void DashboardView::renderInbox(const std::vector<SelfInboxItem>& items) {
    clear(inboxHost_);
    inboxSection_ = nullptr;
    inboxBadge_ = nullptr;
    inboxRows_.clear();
    inboxHost_->setVisible(!items.empty());
    if (items.empty()) return;

    inboxSection_ = transparent();
    auto* layout = column(inboxSection_, 10);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionTitle(QStringLiteral("INBOX"), 2));
    header->addStretch(1);
    inboxBadge_ = TextLabel::unwrapped(QString::number(items.size()), TessFont::codeSmall(), TessColors::primary(),
                                       Qt::AlignCenter);
    header->addWidget(new CountBadge(inboxBadge_));
    layout->addLayout(header);
    for (const SelfInboxItem& item : items) {
        auto* row = new InboxItemRow(item, [this, token = item.token] { send(Feature::InboxItemTapped{token}); });
        inboxRows_.push_back(row);
        layout->addWidget(row);
    }
    inboxHost_->layout()->addWidget(inboxSection_);
}

void DashboardView::renderNotes() {
    clear(notesHost_);
    notesSection_ = nullptr;
    noteRows_.clear();
    emptyCard_ = nullptr;
    const State* state = store_.current();
    if (!state) return;

    if (!state->remoteNotes.empty()) {
        notesSection_ = transparent();
        auto* layout = column(notesSection_, 10);
        layout->addWidget(sectionTitle(QStringLiteral("RECENT NOTES"), 2));
        for (const Note& note : state->remoteNotes) {
            auto* row = new NoteRowView(note);
            noteRows_.push_back(row);
            layout->addWidget(row);
        }
        notesHost_->layout()->addWidget(notesSection_);
    } else if (!state->isLoadingAccount && state->inboxItems.empty()) {
        emptyCard_ = new ChamferedPanel(ChamferedCard{.cornerSize = 12, .outline = ChamferedCard::Outline::accentFade});
        auto* layout = column(emptyCard_, 12);
        layout->setContentsMargins(0, 40, 0, 40);
        layout->addWidget(new SymbolView(QStringLiteral("lock.fill"), 36.0, TessColors::onSurfaceDim()), 0, Qt::AlignHCenter);
        layout->addWidget(sectionTitle(QStringLiteral("NO ACTIVE NOTES"), 2), 0, Qt::AlignHCenter);
        layout->addWidget(TextLabel::unwrapped(QStringLiteral("Create your first encrypted note"), TessFont::caption(),
                                               TessColors::onSurfaceDim(), Qt::AlignCenter),
                          0, Qt::AlignHCenter);
        notesHost_->layout()->addWidget(emptyCard_);
    }
    notesHost_->setVisible(notesSection_ || emptyCard_);
}

void DashboardView::newStream() {
    send(Binding::set(&State::showingRevealInput, false));
    if (onNewStream_) onNewStream_();
}

void DashboardView::openCompose() {
    if (showingCompose_) return;
    showingCompose_ = true;
    auto* content = new ComposeSheetContent(
        dependencies_, executor_, services_,
        ComposeSheetContent::Reports{
            [this] { closeCompose(); },
            [this](const std::string& url) {
                if (services_.share) ShareSheet({url}).present(*services_.share);
            }});
    composeSheet_ = new SheetDialog(content, SheetDialog::Button{QStringLiteral("Cancel"), [this] { closeCompose(); }},
                                    [this] { showingCompose_ = false; }, this);
    SheetWindow::escapeTaps(*composeSheet_, *composeSheet_->button());
    composeSheet_->present();
}

void DashboardView::closeCompose() {
    showingCompose_ = false;
    if (composeSheet_) composeSheet_->closeSilently();
}

void DashboardView::openScanner() {
    if (showingQRScanner_) return;
    showingQRScanner_ = true;
    auto* scanner = new QRScannerSheet([this](const QString& text) { scanned(text); }, [this] { closeScanner(); });
    scannerSheet_ = new SheetDialog(scanner, std::nullopt, [this] { showingQRScanner_ = false; }, this);
    scannerSheet_->present();
}

void DashboardView::closeScanner() {
    showingQRScanner_ = false;
    if (scannerSheet_) scannerSheet_->closeSilently();
}

QRScannerSheet* DashboardView::scanner() const {
    return scannerSheet_ ? qobject_cast<QRScannerSheet*>(scannerSheet_->content()) : nullptr;
}

void DashboardView::scanned(const QString& text) {
    // The scanner closes before the text goes the way of a submitted field, open or not.
    closeScanner();
    send(Binding::set(&State::revealInput, text.toStdString()));
    send(Feature::RevealInputSubmitted{});
}

void DashboardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
