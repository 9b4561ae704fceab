#pragma once

#include "ui/payments/ProductListView.h"

namespace tess {

// The subscription tiers, one card each.
class TierSelectionView : public ProductListView {
    Q_OBJECT
public:
    explicit TierSelectionView(const Values& values, QWidget* parent = nullptr);
};

}  // namespace tess
