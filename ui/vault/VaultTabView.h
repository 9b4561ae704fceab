#pragma once
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/DocumentPicker.h"
#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/vault/VaultFeature.h"

class QVBoxLayout;

namespace tess {

class ScreenBar;
class QuotaBarView;
class ShareURLCard;
class TessErrorBanner;
class VaultItemRow;
class VaultUploadButton;

// The vault tab: the subscriber's quota, the last failure, the link just made, the upload button,
// the price table for users without a subscription, and the recent uploads.
class VaultTabView : public QWidget {
public:
    using FeatureStore = ScopedStore<VaultFeature::State, VaultFeature::Action>;
    static constexpr std::chrono::milliseconds kCopiedDismissDelay{2000};

    VaultTabView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<DocumentPicker> picker,
                 std::chrono::milliseconds copiedDismissDelay = kCopiedDismissDelay, QWidget* parent = nullptr);
    ~VaultTabView() override;

    bool showingDocPicker() const { return showingDocPicker_; }
    bool shareURLCopied() const;

    // The parts a test looks at; null when not shown.
    ScreenBar* navigationBar() const { return bar_; }
    QuotaBarView* quotaCard() const { return quota_; }
    TessErrorBanner* errorBanner() const { return banner_; }
    ShareURLCard* shareCard() const { return card_; }
    VaultUploadButton* uploadButton() const { return uploadButton_; }
    QWidget* costSection() const { return costs_; }
    QWidget* emptyNote() const { return emptyNote_; }
    std::vector<VaultItemRow*> rows() const { return rows_; }
    // The content in order from the top.
    std::vector<QWidget*> sections() const;

    void pickFile();
    void copyLink();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Face;

    void render();
    void clearSections();
    template <class Section>
    void drop(Section*& section);
    void dropUploads();
    // Puts the sections shown (the non-null ones) in this order above the page's stretch.
    void place(const std::vector<QWidget*>& inOrder);
    QWidget* buildCostSection();
    QWidget* buildEmptyNote();
    QWidget* buildRecentUploads(const std::vector<VaultItem>& items);

    FeatureStore store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::shared_ptr<DocumentPicker> picker_;
    std::chrono::milliseconds copiedDismissDelay_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool showingDocPicker_ = false;
    std::optional<std::string> copiedLink_;
    std::vector<Subscription> subscriptions_;

    ScreenBar* bar_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QuotaBarView* quota_ = nullptr;
    TessErrorBanner* banner_ = nullptr;
    ShareURLCard* card_ = nullptr;
    VaultUploadButton* uploadButton_ = nullptr;
    QWidget* costs_ = nullptr;
    QWidget* emptyNote_ = nullptr;
    QWidget* recent_ = nullptr;
    std::vector<VaultItemRow*> rows_;
    std::unique_ptr<Face> made_;
};

}  // namespace tess
