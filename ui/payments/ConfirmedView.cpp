#include "ui/payments/ConfirmedView.h"

#include "core/foundation/NumberText.h"

namespace tess {

namespace {
QString number(std::int64_t value) { return QString::fromStdString(formatInteger(value)); }
}  // namespace

ConfirmedView::ConfirmedView(std::int64_t creditsAdded, std::int64_t newTotal, std::function<void()> onDone,
                             QWidget* parent)
    : ConfirmationView(tr("Payment Confirmed"), "+" + number(creditsAdded) + tr(" credits added to your account"),
                       tr("New balance"), number(newTotal) + tr(" credits"), std::move(onDone), parent) {}

}  // namespace tess
