#include "ui/payments/TierSelectionView.h"

#include "ui/payments/TierCard.h"

namespace tess {

TierSelectionView::TierSelectionView(const Values& values, QWidget* parent)
    : ProductListView(values,
                      tr("Subscriptions are billed monthly via Apple. Cancel any time in iOS Settings → Subscriptions."),
                      [](const AppProduct& product, bool isLoading, std::function<void()> onTap) -> QWidget* {
                          const bool popular = product.subscriptionTier == SubscriptionTier::pro;
                          return new TierCard(product, TierCard::featuresOf(product.subscriptionTier), popular,
                                              isLoading, std::move(onTap));
                      },
                      parent) {}

}  // namespace tess
