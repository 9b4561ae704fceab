#pragma once

#include <QWidget>

#include "core/app/MainTabFeature.h"
#include "core/store/ScopedStore.h"
#include "ui/app/ShellContext.h"

namespace tess {

// The signed-in screen: the five tabs and every sheet the main tab asks for.
class MainTabView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<MainTabFeature::State, MainTabFeature::Action>;

    MainTabView(FeatureStore store, ShellContext context, QWidget* parent = nullptr);
    ~MainTabView() override;

private:
    FeatureStore store_;
    ShellContext context_;
};

}  // namespace tess
