#pragma once

#include <QWidget>

#include <cstddef>
#include <string>

#include "core/app/AppFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "ui/app/ShellContext.h"

namespace tess {

// What fills the window: the splash while launching, the sign-in flow while signed out, the main
// tabs while signed in. A change of case replaces the screen, sheets and all. The first time it is
// shown it sends appLaunched (once per RootView: the lock builds a new one after each unlock); over
// the splash, once the splash's first frame is out.
class RootView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<AppFeature::State, AppFeature::Action>;

    RootView(FeatureStore store, ShellContext context, QWidget* parent = nullptr);
    ~RootView() override;

    // A URL opened for the app, handed to the root feature as it came.
    void handleURL(const std::string& url);

    // The screen of the current case.
    QWidget* screen() const { return screen_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void launch();
    void showCase(std::size_t index);
    QWidget* makeScreen(std::size_t index);

    FeatureStore store_;
    ShellContext context_;
    QWidget* screen_ = nullptr;
    std::size_t shownCase_ = 0;
    bool launched_ = false;
    Subscription caseWatch_;
};

}  // namespace tess
