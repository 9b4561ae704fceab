#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "ui/app/ChamferedCard.h"
#include "ui/design/TapTarget.h"

namespace tess {

// A button whose face is ordinary widgets laid out inside it, optionally drawn on a card.
// Clicks on the face reach the button, since plain widgets pass them on.
class CardButton : public TapTarget {
    Q_OBJECT
public:
    explicit CardButton(std::function<void()> action, std::optional<ChamferedCard> card = std::nullopt,
                        QWidget* parent = nullptr);

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ChamferedCard> card_;
};

}  // namespace tess
