#pragma once

#include <functional>

#include "core/models/AppProduct.h"
#include "ui/design/TapTarget.h"
#include "ui/payments/RoundedPanel.h"

namespace tess {

// One credit pack: name, credits and price; the whole row buys it, except while loading.
class BundleRow : public TapTarget {
    Q_OBJECT
public:
    BundleRow(const AppProduct& product, bool isLoading, std::function<void(const AppProduct&)> onTap,
              QWidget* parent = nullptr);

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    RoundedPanel panel_;
};

}  // namespace tess
