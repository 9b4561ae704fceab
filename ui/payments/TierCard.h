#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/models/AppProduct.h"
#include "ui/payments/RoundedPanel.h"

namespace tess {

class TapTarget;

// One subscription tier: name and price, the "Popular" badge when highlighted, the tier's features
// and the subscribe bar, the card's only control.
class TierCard : public QWidget {
    Q_OBJECT
public:
    TierCard(const AppProduct& product, const QStringList& features, bool isHighlighted, bool isLoading,
             std::function<void()> onSelect, QWidget* parent = nullptr);

    // The fixed features of a tier; none for credits or an unknown tier.
    static QStringList featuresOf(const std::optional<SubscriptionTier>& tier);

    bool isHighlighted() const { return highlighted_; }
    int featureCount() const { return featureCount_; }
    TapTarget* subscribeBar() const { return subscribe_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlighted_;
    int featureCount_;
    RoundedPanel panel_;
    TapTarget* subscribe_;
};

}  // namespace tess
