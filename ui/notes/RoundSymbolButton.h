#pragma once
#include <QString>

#include "ui/design/TapTarget.h"

namespace tess {

// A 32-point circle in the surface-variant colour with one symbol on it (the view-limit stepper).
class RoundSymbolButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kSide = 32;

    RoundSymbolButton(const QString& symbol, std::function<void()> action, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

}  // namespace tess
