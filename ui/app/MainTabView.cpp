#include "ui/app/MainTabView.h"

namespace tess {

MainTabView::MainTabView(FeatureStore store, ShellContext context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(std::move(context)) {}

MainTabView::~MainTabView() = default;

}  // namespace tess
