#include "ui/app/RootView.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/app/AuthFlowView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/SplashView.h"
#include "ui/design/Announcer.h"
#include "ui/design/FirstFocus.h"

namespace tess {

namespace {

using State = AppFeature::State;

constexpr std::size_t kSignedOut = 1;
constexpr std::size_t kSignedIn = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kSignedOut, State>, AuthFlowFeature::State>);
static_assert(std::is_same_v<std::variant_alternative_t<kSignedIn, State>, MainTabFeature::State>);

}  // namespace

RootView::RootView(FeatureStore store, ShellContext context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(std::move(context)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caseWatch_ = store_.observe([](const State& s) { return s.index(); }, [this](std::size_t index) { showCase(index); });
}

RootView::~RootView() = default;

void RootView::handleURL(const std::string& url) { store_.send(AppFeature::HandleURL{url}); }

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (launched_) return;
    launched_ = true;
    // The window comes up with the splash: the launch, and the sign-in screen it builds, wait until
    // the splash's first frame is out. Any other face launches right after this show.
    if (auto* splash = qobject_cast<SplashView*>(screen_)) {
        connect(splash, &SplashView::painted, this, &RootView::launch,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    } else {
        QMetaObject::invokeMethod(this, &RootView::launch, Qt::QueuedConnection);
    }
}

void RootView::launch() { store_.send(AppFeature::AppLaunched{}); }

void RootView::showCase(std::size_t index) {
    const bool signingOut = shownCase_ == kSignedIn && index == kSignedOut;
    shownCase_ = index;
    if (QWidget* old = screen_) {
        // The old screen may be mid-event (a tap that signed in): it goes once that returned. Its
        // sheets are windows of their own and close now.
        for (SheetDialog* sheet : old->findChildren<SheetDialog*>()) sheet->closeSilently();
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    screen_ = makeScreen(index);
    // The keyboard starts on the new screen's first field, or its first control, at start and after
    // signing in or out: the focus is never nowhere.
    FirstFocus::follow(*screen_, FirstFocus::Fallback::control);
    layout()->addWidget(screen_);
    screen_->show();
    // The whole face changes under the focus, which a reader may not follow from a control that is
    // gone: it is told what happened.
    if (signingOut) Announcer::say(*screen_, QStringLiteral("Signed out"));
}

QWidget* RootView::makeScreen(std::size_t index) {
    switch (index) {
    case kSignedOut:
        return new AuthFlowView(store_.scopeCase<AuthFlowFeature::State>(&AppFeature::Unauthenticated::action),
                                context_.services.pasteboard);
    case kSignedIn:
        return new MainTabView(store_.scopeCase<MainTabFeature::State>(&AppFeature::Authenticated::action), context_);
    default:
        return new SplashView;
    }
}

}  // namespace tess
