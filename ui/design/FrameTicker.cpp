#include "ui/design/FrameTicker.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tess {

FrameTicker::FrameTicker(QWidget* owner, std::function<void(qint64)> onTick, int minimumIntervalMs)
    : QObject(owner), owner_(owner), onTick_(std::move(onTick)), minimumIntervalMs_(minimumIntervalMs) {
    connect(&timer_, &QTimer::timeout, this, [this] { onTick_(elapsedMs()); });
    // Minimising sends the window's widgets spontaneous hide events, restoring show events.
    owner_->installEventFilter(this);
}

int FrameTicker::intervalFor(qreal refreshRate, int minimumIntervalMs) {
    int interval = kFastestIntervalMs;
    if (std::isfinite(refreshRate) && refreshRate > 1) {
        interval = std::max(interval, static_cast<int>(std::ceil(1000.0 / refreshRate)));
    }
    return std::max(interval, minimumIntervalMs);
}

void FrameTicker::setWanted(bool wanted) {
    wanted_ = wanted;
    sync();
}

void FrameTicker::restart() {
    banked_ = 0;
    if (running_.isValid()) running_.restart();
}

qint64 FrameTicker::elapsedMs() const { return banked_ + (running_.isValid() ? running_.elapsed() : 0); }

bool FrameTicker::onScreen() const { return owner_->isVisible() && !owner_->window()->isMinimized(); }

void FrameTicker::sync() {
    const bool tick = wanted_ && onScreen();
    if (tick == timer_.isActive()) return;
    if (tick) {
        const QScreen* screen = owner_->screen();
        timer_.setInterval(intervalFor(screen != nullptr ? screen->refreshRate() : 0, minimumIntervalMs_));
        running_.start();
        timer_.start();
    } else {
        timer_.stop();
        banked_ += running_.elapsed();
        running_.invalidate();
    }
}

bool FrameTicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) sync();
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
