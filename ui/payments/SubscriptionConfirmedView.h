#pragma once

#include "core/models/SubscriptionTier.h"
#include "ui/payments/ConfirmationView.h"

namespace tess {

// After the service accepted a subscription.
class SubscriptionConfirmedView : public ConfirmationView {
    Q_OBJECT
public:
    SubscriptionConfirmedView(SubscriptionTier tier, std::function<void()> onDone, QWidget* parent = nullptr);
};

}  // namespace tess
