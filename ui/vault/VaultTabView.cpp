#include "ui/vault/VaultTabView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/vault/CreditCostRow.h"
#include "ui/design/Announcer.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"
#include "ui/vault/QuotaBarView.h"
#include "ui/vault/RoundedPanel.h"
#include "ui/vault/ShareURLCard.h"
#include "ui/vault/VaultItemRow.h"
#include "ui/vault/VaultUploadButton.h"

namespace tess {
namespace {

using Feature = VaultFeature;
using State = Feature::State;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QWidget* transparent() {
    auto* widget = new QWidget;
    widget->setAutoFillBackground(false);
    return widget;
}

}  // namespace

// What the screen draws from; a section is made again when its part of it changes.
struct VaultTabView::Face {
    std::vector<VaultItem> items;
    bool isUploading = false;
    std::optional<std::string> shareURL;
    std::optional<std::string> errorMessage;
    SubscriptionInfo subscription;
    std::int64_t quotaUsedBytes = 0;
    bool operator==(const Face&) const = default;
};

VaultTabView::VaultTabView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard,
                           std::shared_ptr<DocumentPicker> picker, std::chrono::milliseconds copiedDismissDelay,
                           QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      pasteboard_(std::move(pasteboard)),
      picker_(std::move(picker)),
      copiedDismissDelay_(copiedDismissDelay) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ScreenBar(QStringLiteral("Vault"));
    layout->addWidget(bar_);

    auto* scroll = new ScrollPage;
    auto* page = transparent();
    content_ = new QVBoxLayout(page);
    content_->setContentsMargins(20, 20, 20, 20);
    content_->setSpacing(24);
    content_->addStretch(1);
    // The screen paints the surface itself.
    scroll->setPage(page);
    layout->addWidget(scroll, 1);

    subscriptions_.push_back(store_.observe(
        [](const State& s) {
            return Face{s.items, s.isUploading, s.shareURL, s.errorMessage, s.subscription, s.quotaUsedBytes};
        },
        [this](const Face&) { render(); }));
}

VaultTabView::~VaultTabView() { *alive_ = false; }

bool VaultTabView::shareURLCopied() const {
    const State* state = store_.current();
    return state && copiedLink_ && state->shareURL == copiedLink_;
}

std::vector<QWidget*> VaultTabView::sections() const {
    std::vector<QWidget*> result;
    for (int i = 0; i < content_->count(); ++i) {
        if (QWidget* widget = content_->itemAt(i)->widget()) result.push_back(widget);
    }
    return result;
}

void VaultTabView::clearSections() {
    drop(quota_);
    drop(banner_);
    drop(card_);
    drop(uploadButton_);
    drop(costs_);
    dropUploads();
}

template <class Section>
void VaultTabView::drop(Section*& section) {
    if (section == nullptr) return;
    // An old section may be in the middle of its own event (the copy button), so it goes later.
    content_->removeWidget(section);
    section->hide();
    section->deleteLater();
    section = nullptr;
}

void VaultTabView::dropUploads() {
    drop(recent_);
    drop(emptyNote_);
    rows_.clear();
}

void VaultTabView::place(const std::vector<QWidget*>& inOrder) {
    int index = 0;
    for (QWidget* section : inOrder) {
        if (section == nullptr) continue;
        const int at = content_->indexOf(section);
        if (at != index) {
            if (at >= 0) content_->removeWidget(section);
            content_->insertWidget(index, section);
        }
        ++index;
    }
}

void VaultTabView::render() {
    const State* state = store_.current();
    if (!state) {
        clearSections();
        made_.reset();
        return;
    }
    Face now{state->items, state->isUploading, state->shareURL, state->errorMessage, state->subscription,
             state->quotaUsedBytes};
    // Only the sections whose part of the state changed are made again: a screen made anew at each
    // change would send assistive tools a flood of events that a screen reader drops whole.
    const Face* before = made_.get();
    const bool subscribed = now.subscription.isActive();
    if (!before || before->subscription != now.subscription || before->quotaUsedBytes != now.quotaUsedBytes) {
        drop(quota_);
        if (subscribed && now.subscription.tier != SubscriptionTier::credits) {
            quota_ = new QuotaBarView(state->quotaUsedGB(), state->quotaLimitGB(), state->subscription.tier);
        }
    }
    if (!now.errorMessage) {
        drop(banner_);
    } else if (banner_ != nullptr) {
        banner_->setMessage(QString::fromStdString(*now.errorMessage));
    } else {
        banner_ = new TessErrorBanner(QString::fromStdString(*now.errorMessage));
        banner_->installEventFilter(this);
    }
    if (!before || before->shareURL != now.shareURL) {
        drop(card_);
        if (now.shareURL) {
            card_ = new ShareURLCard(QString::fromStdString(*now.shareURL), [this] { copyLink(); }, shareURLCopied());
            if (before) Announcer::say(*this, QStringLiteral("File uploaded & encrypted. The link is ready."));
        }
    } else if (card_ != nullptr) {
        card_->copyButton()->setCopied(shareURLCopied());
    }
    const bool newButton = uploadButton_ == nullptr;
    if (newButton) uploadButton_ = new VaultUploadButton([this] { pickFile(); });
    if (newButton || !before || before->isUploading != now.isUploading) uploadButton_->setUploading(now.isUploading);
    if (!before || before->subscription.isActive() != subscribed) {
        drop(costs_);
        if (!subscribed) costs_ = buildCostSection();
    }
    if (!before || before->items != now.items || before->isUploading != now.isUploading) {
        dropUploads();
        if (!now.items.empty()) {
            recent_ = buildRecentUploads(now.items);
        } else if (!now.isUploading) {
            emptyNote_ = buildEmptyNote();
        }
    }
    place({quota_, banner_, card_, uploadButton_, costs_, recent_, emptyNote_});
    made_ = std::make_unique<Face>(std::move(now));
}

QWidget* VaultTabView::buildCostSection() {
    auto* section = transparent();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TextLabel::unwrapped(QStringLiteral("Credit cost by file size"), TessFont::codeSmall(),
                                           TessColors::onSurfaceVar()));
    auto* box = new RoundedPanel(TessColors::surfaceVariant(), 10);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(4);
    for (const CreditCostRow& row : creditCostRows()) {
        auto* line = new QHBoxLayout;
        line->addWidget(TextLabel::unwrapped(qs(row.sizeLabel), TessFont::codeSmall(), TessColors::onSurfaceDim()));
        line->addStretch(1);
        auto* cost = TextLabel::unwrapped(qs(row.costLabel), TessFont::codeSmall(),
                                          row.isDim() ? TessColors::onSurfaceDim() : TessColors::primary());
        cost->setObjectName(qs(row.sizeLabel));
        line->addWidget(cost);
        rows->addLayout(line);
    }
    layout->addWidget(box);
    return section;
}

QWidget* VaultTabView::buildEmptyNote() {
    auto* note = transparent();
    auto* layout = new QVBoxLayout(note);
    layout->setContentsMargins(0, 24, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new SymbolView(QStringLiteral("lock.doc"), 40, TessColors::onSurfaceDim()), 0, Qt::AlignHCenter);
    layout->addWidget(
        TextLabel::unwrapped(QStringLiteral("Encrypted file transfers"), TessFont::label(), TessColors::onSurface()), 0,
        Qt::AlignHCenter);
    layout->addWidget(new TextLabel(QStringLiteral("Upload a file, share the link. Auto-deleted after one download."),
                                    TessFont::codeSmall(), TessColors::onSurfaceVar(), Qt::AlignHCenter));
    return note;
}

QWidget* VaultTabView::buildRecentUploads(const std::vector<VaultItem>& items) {
    auto* section = transparent();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        TextLabel::unwrapped(QStringLiteral("Recent uploads"), TessFont::label(), TessColors::onSurfaceVar()));
    for (const VaultItem& item : items) {
        auto* row = new VaultItemRow(item);
        rows_.push_back(row);
        layout->addWidget(row);
    }
    return section;
}

void VaultTabView::pickFile() {
    const State* state = store_.current();
    if (!state || state->isUploading || showingDocPicker_ || !picker_) return;
    showingDocPicker_ = true;
    std::weak_ptr<bool> alive = alive_;
    picker_->pickFile(
        [this, alive](const std::string& path) {
            if (alive.expired() || !*alive.lock()) return;
            showingDocPicker_ = false;
            store_.send(Feature::FileSelected{path});
        },
        [this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            showingDocPicker_ = false;
        });
}

void VaultTabView::copyLink() {
    const State* state = store_.current();
    if (!state || !state->shareURL) return;
    const std::string link = *state->shareURL;
    // The link carries the file's secret: clipboard managers are asked not to keep it.
    if (pasteboard_) pasteboard_->copyText(link, Pasteboard::Options{std::nullopt, true});
    copiedLink_ = link;
    render();
    Announcer::say(*this, QStringLiteral("Link copied"));
    QTimer::singleShot(copiedDismissDelay_, this, [this, link] {
        if (copiedLink_ == link) copiedLink_.reset();
        const State* now = store_.current();
        // Only the copied link goes: a newer one exists nowhere else yet.
        if (now && now->shareURL == link) {
            store_.send(Feature::DismissShareURL{});
        } else {
            render();
        }
    });
}

void VaultTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) store_.send(Feature::OnAppear{});
}

void VaultTabView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

bool VaultTabView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == banner_ && event->type() == QEvent::MouseButtonRelease) {
        QTimer::singleShot(0, this, [this] { store_.send(Feature::ClearError{}); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tess
