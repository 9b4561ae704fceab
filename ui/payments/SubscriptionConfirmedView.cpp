#include "ui/payments/SubscriptionConfirmedView.h"

namespace tess {

SubscriptionConfirmedView::SubscriptionConfirmedView(SubscriptionTier tier, std::function<void()> onDone, QWidget* parent)
    : ConfirmationView(tr("You're subscribed!"), tr("Unlimited notes, streams, and Vault access are now active."),
                       tr("Plan"), QString::fromUtf8(displayName(tier).data(), static_cast<qsizetype>(displayName(tier).size())),
                       std::move(onDone), parent) {}

}  // namespace tess
