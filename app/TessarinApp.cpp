#include "app/TessarinApp.h"

#include <QTimer>

#include "app/InstanceGate.h"
#include "core/platform/UserDefaults.h"
#include "core/push/DeviceTokenSource.h"
#include "ui/app/RootView.h"
#include "ui/design/KeyboardIntent.h"

namespace tess {

namespace {

ShellContext withTokenSource(ShellContext context, const std::shared_ptr<TessarinAppDelegate>& delegate) {
    context.dependencies.set(DeviceTokenSource::of(delegate));
    return context;
}

}  // namespace

TessarinApp::TessarinApp(ShellContext context, OwnerAuthenticator& authenticator, PushPlatform& push,
                         RootStore::Reducer reducer)
    : push_(push),
      delegate_(std::make_shared<TessarinAppDelegate>()),
      context_(withTokenSource(std::move(context), delegate_)) {
    // From the first window on, which control holds the keyboard's focus is known, and Qt's own
    // buttons draw our ring.
    KeyboardIntent::watch();
    store_ = std::make_unique<RootStore>(AppFeature::State{AppFeature::SplashLoading{}}, std::move(reducer),
                                         context_.dependencies, context_.executor);
    delegate_->didFinishLaunching(push_);

    const UserDefaults defaults = context_.dependencies.get<UserDefaults>();
    auto lock = std::make_unique<BiometricLockWrapper>(
        [this]() -> std::unique_ptr<QWidget> {
            return std::make_unique<RootView>(RootView::FeatureStore(*store_), context_);
        },
        [defaults] { return defaults.boolForKey(std::string(UserDefaults::kBiometricLockEnabled)); }, authenticator);
    lock_ = lock.get();
    window_.setCentralWidget(lock.release());
    phase_ = std::make_unique<ScenePhaseWatcher>(window_, [this](ScenePhaseWatcher::Phase p) { scenePhaseChanged(p); });
}

TessarinApp::~TessarinApp() {
    if (gate_) {
        gate_->onOpen = nullptr;
        gate_->onActivate = nullptr;
    }
    phase_.reset();
    // Nothing reaches the store from the platform once it is going.
    push_.setDelegate(nullptr);
    delegate_->onDeviceTokenRegistered = nullptr;
    delegate_->onNotificationReceived = nullptr;
    delegate_->onNotificationTapped = nullptr;
}

void TessarinApp::show() {
    window_.show();
    if (pushStarted_) return;
    pushStarted_ = true;
    // After the first window: the notification service is asked once the event loop runs.
    QTimer::singleShot(0, this, [this] { setupPushNotifications(); });
}

void TessarinApp::setupPushNotifications() {
    RootStore* store = store_.get();
    delegate_->onDeviceTokenRegistered = [store](const std::string& token) {
        store->send(AppFeature::DeviceTokenRegistered{token});
    };
    delegate_->onNotificationReceived = [store](const nlohmann::json& userInfo) {
        store->send(AppFeature::NotificationReceived{userInfo});
    };
    delegate_->onNotificationTapped = [store](const nlohmann::json& userInfo) {
        store->send(AppFeature::NotificationTapped{userInfo});
    };
    QPointer<TessarinApp> alive(this);
    push_.requestAuthorization([alive](bool granted) {
        if (alive && granted) alive->push_.registerForRemoteNotifications();
    });
}

void TessarinApp::scenePhaseChanged(ScenePhaseWatcher::Phase phase) {
    if (phase == ScenePhaseWatcher::Phase::active) store_->send(AppFeature::AppForegrounded{});
}

RootView* TessarinApp::rootView() const { return qobject_cast<RootView*>(lock_->content()); }

void TessarinApp::handleURL(const std::string& url) {
    if (RootView* root = rootView()) root->handleURL(url);
}

void TessarinApp::comeForward() { window_.comeForward(); }

void TessarinApp::listen(InstanceGate& gate) {
    gate_ = &gate;
    gate.onOpen = [this](const std::string& text) {
        comeForward();
        handleURL(text);
    };
    gate.onActivate = [this] { comeForward(); };
    gate.listen();
}

}  // namespace tess
