#include "ui/payments/BundleListView.h"

#include "ui/payments/BundleRow.h"

namespace tess {

BundleListView::BundleListView(const Values& values, QWidget* parent)
    : ProductListView(values, tr("Credits never expire. 1 credit = 1 encrypted note or stream."),
                      [](const AppProduct& product, bool isLoading, std::function<void()> onTap) -> QWidget* {
                          return new BundleRow(product, isLoading, [onTap](const AppProduct&) { onTap(); });
                      },
                      parent) {}

}  // namespace tess
