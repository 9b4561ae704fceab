#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

#include "app/ScenePhaseWatcher.h"
#include "app/TessarinWindow.h"
#include "core/app/AppFeature.h"
#include "core/platform/OwnerAuthenticator.h"
#include "core/platform/PushPlatform.h"
#include "core/push/TessarinAppDelegate.h"
#include "core/store/Store.h"
#include "ui/app/BiometricLockWrapper.h"
#include "ui/app/ShellContext.h"

namespace tess {

class InstanceGate;
class RootView;

// The application: the one root store, the push delegate, and the phone-sized window holding the
// root screen inside the app lock. Dependencies come with the context (live from the program,
// fakes from tests); the delegate's token source is added to them here. Main thread only.
class TessarinApp : public QObject {
    Q_OBJECT
public:
    using RootStore = Store<AppFeature::State, AppFeature::Action>;

    // `authenticator` and `push` must outlive the app. A test may wrap the root reducer to watch
    // what reaches the store.
    explicit TessarinApp(ShellContext context, OwnerAuthenticator& authenticator, PushPlatform& push,
                         RootStore::Reducer reducer = &AppFeature::reduce);
    ~TessarinApp() override;

    // Shows the window; push start-up follows once it is up.
    void show();
    // A URL opened for the app, handed to the root screen unchanged. While the lock is shown there
    // is no root screen and it is dropped, as unlocking starts signed out anyway.
    void handleURL(const std::string& url);
    // Raises the window, restored if it was minimised.
    void comeForward();
    // Takes the later starts' messages (a link: forward and handle it; none: forward), then listens.
    void listen(InstanceGate& gate);

    TessarinWindow& window() { return window_; }
    RootStore& store() { return *store_; }
    BiometricLockWrapper& lock() { return *lock_; }
    TessarinAppDelegate& delegate() { return *delegate_; }
    // The root screen shown now; null while locked.
    RootView* rootView() const;
    ScenePhaseWatcher::Phase scenePhase() const { return phase_->phase(); }

private:
    void setupPushNotifications();
    void scenePhaseChanged(ScenePhaseWatcher::Phase phase);

    PushPlatform& push_;
    std::shared_ptr<TessarinAppDelegate> delegate_;
    ShellContext context_;
    std::unique_ptr<RootStore> store_;
    // Declared after the store: the screens go first.
    TessarinWindow window_;
    BiometricLockWrapper* lock_ = nullptr;
    std::unique_ptr<ScenePhaseWatcher> phase_;
    QPointer<InstanceGate> gate_;
    bool pushStarted_ = false;
};

}  // namespace tess
