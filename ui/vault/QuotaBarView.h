#pragma once
#include <QColor>
#include <QString>

#include <cstdint>

#include "core/models/SubscriptionTier.h"
#include "ui/vault/RoundedPanel.h"

namespace tess {

class TextLabel;

// This month's vault use against the tier's allowance: "Tess Pro Vault", "12.3 / 50 GB" and a bar
// that turns to the error colour above 90 %. A limit of 0 draws no bar.
class QuotaBarView : public RoundedPanel {
public:
    QuotaBarView(double usedGB, std::int64_t limitGB, SubscriptionTier tier, QWidget* parent = nullptr);

    // "12.3 / 50 GB", whatever the locale.
    static QString usageText(double usedGB, std::int64_t limitGB);
    // The filled share of the bar, 0 to 1.
    static double fillFraction(double usedGB, std::int64_t limitGB);

    QString title() const;
    QString usage() const;
    double fraction() const { return fraction_; }
    QColor fillColor() const;
    bool hasBar() const { return limitGB_ > 0; }

private:
    double fraction_;
    double rawFraction_;
    std::int64_t limitGB_;
    TextLabel* title_;
    TextLabel* usage_;
};

}  // namespace tess
