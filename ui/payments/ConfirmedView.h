#pragma once

#include <cstdint>

#include "ui/payments/ConfirmationView.h"

namespace tess {

// After the service accepted a credit purchase.
class ConfirmedView : public ConfirmationView {
    Q_OBJECT
public:
    ConfirmedView(std::int64_t creditsAdded, std::int64_t newTotal, std::function<void()> onDone,
                  QWidget* parent = nullptr);
};

}  // namespace tess
