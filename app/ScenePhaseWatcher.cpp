#include "app/ScenePhaseWatcher.h"

#include <QEvent>
#include <QGuiApplication>

namespace tess {

ScenePhaseWatcher::ScenePhaseWatcher(QWidget& window, std::function<void(Phase)> onChange, QObject* parent)
    : QObject(parent),
      window_(&window),
      applicationState_(QGuiApplication::applicationState()),
      onChange_(std::move(onChange)),
      phase_(current()) {
    window.installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        applicationState_ = state;
        update();
    });
}

ScenePhaseWatcher::Phase ScenePhaseWatcher::current() const {
    if (!window_ || !window_->isVisible() || window_->isMinimized()) return Phase::background;
    return applicationState_ == Qt::ApplicationActive ? Phase::active : Phase::inactive;
}

void ScenePhaseWatcher::update() {
    const Phase now = current();
    if (now == phase_) return;
    phase_ = now;
    if (onChange_) onChange_(now);
}

bool ScenePhaseWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
