#pragma once

#include "ui/payments/ProductListView.h"

namespace tess {

// The credit packs.
class BundleListView : public ProductListView {
    Q_OBJECT
public:
    explicit BundleListView(const Values& values, QWidget* parent = nullptr);
};

}  // namespace tess
