#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

namespace tess {

class ChoiceCard;
class TessPill;
class TextLabel;

// The first screen of the purchase sheet: the balance and the choice of credits or a subscription.
class TypeSelectionView : public QWidget {
    Q_OBJECT
public:
    TypeSelectionView(std::int64_t credits, std::function<void()> onCredits, std::function<void()> onSubscription,
                      QWidget* parent = nullptr);

    TextLabel* balanceLabel() const { return balanceLabel_; }
    TessPill* balance() const { return balance_; }
    ChoiceCard* creditsCard() const { return creditsCard_; }
    ChoiceCard* subscriptionCard() const { return subscriptionCard_; }

private:
    TextLabel* balanceLabel_;
    TessPill* balance_;
    ChoiceCard* creditsCard_;
    ChoiceCard* subscriptionCard_;
};

}  // namespace tess
