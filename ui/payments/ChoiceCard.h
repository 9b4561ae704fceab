#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/payments/RoundedPanel.h"

namespace tess {

// One of the two kinds on the type-selection screen: symbol, title, line and chevron; the whole
// card is the button.
class ChoiceCard : public TapTarget {
    Q_OBJECT
public:
    ChoiceCard(const QString& symbol, const QString& title, const QString& line, bool outlined,
               std::function<void()> action, QWidget* parent = nullptr);
    bool isOutlined() const { return panel_.outline != nullptr; }

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    RoundedPanel panel_;
};

}  // namespace tess
