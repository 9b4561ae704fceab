#include "ui/vault/VaultTabView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/vault/CreditCostRow.h"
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

// What the screen draws from; a change of any of it redraws the content.
struct Face {
    std::vector<VaultItem> items;
    bool isUploading = false;
    std::optional<std::string> shareURL;
    std::optional<std::string> errorMessage;
    SubscriptionInfo subscription;
    std::int64_t quotaUsedBytes = 0;
    bool operator==(const Face&) const = default;
};

}  // namespace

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
    // An old section may be in the middle of its own event (the copy button), so it goes later.
    for (QWidget* widget : sections()) {
        content_->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    quota_ = nullptr;
    banner_ = nullptr;
    card_ = nullptr;
    uploadButton_ = nullptr;
    costs_ = nullptr;
    emptyNote_ = nullptr;
    rows_.clear();
}

void VaultTabView::add(QWidget* section) { content_->insertWidget(content_->count() - 1, section); }

void VaultTabView::render() {
    const State* state = store_.current();
    clearSections();
    if (!state) return;
    const bool subscribed = state->subscription.isActive();
    if (subscribed && state->subscription.tier != SubscriptionTier::credits) {
        quota_ = new QuotaBarView(state->quotaUsedGB(), state->quotaLimitGB(), state->subscription.tier);
        add(quota_);
    }
    if (state->errorMessage) {
        banner_ = new TessErrorBanner(QString::fromStdString(*state->errorMessage));
        banner_->installEventFilter(this);
        add(banner_);
    }
    if (state->shareURL) {
        card_ = new ShareURLCard(QString::fromStdString(*state->shareURL), [this] { copyLink(); }, shareURLCopied());
        add(card_);
    }
    uploadButton_ = new VaultUploadButton([this] { pickFile(); });
    uploadButton_->setUploading(state->isUploading);
    add(uploadButton_);
    if (!subscribed) {
        costs_ = buildCostSection();
        add(costs_);
    }
    if (!state->items.empty()) {
        add(buildRecentUploads(state->items));
    } else if (!state->isUploading) {
        emptyNote_ = buildEmptyNote();
        add(emptyNote_);
    }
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
