#include "ui/platform/AccessibilityReturn.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/platform/bus/OriginalBusAddresses.h"
#include "core/platform/bus/SessionBusProbe.h"
#include "core/store/EffectPool.h"

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

// Off the main thread, within the start's one limit: the accessibility bus's address (the one the
// process was given, or its owner's answer on the session bus), connected to and handed over.
bool lookFor(BusRelay& relay) {
    const auto deadline = Clock::now() + SessionBusProbe::kAnswerLimit;
    std::string address;
    const auto& given = OriginalBusAddresses::ofProcess().accessibility;
    if (given && !given->empty() && *given != SessionBusProbe::kDisabledAddress) {
        address = *given;
    } else {
        const auto heard = SessionBusProbe::askWithAccessibility(SessionBusProbe::kAnswerLimit);
        if (heard.accessibilityBus != SessionBusProbe::Answer::answers) return false;
        address = heard.accessibilityAddress;
    }
    const auto socket = SessionBusProbe::socketOf(address);
    return socket && relay.reconnect(*socket, deadline);
}

}  // namespace

void AccessibilityReturn::Notice::cut() {
    std::lock_guard lock(mutex_);
    if (listener_ != nullptr) QMetaObject::invokeMethod(listener_, &AccessibilityReturn::lookNow, Qt::QueuedConnection);
}

AccessibilityReturn::AccessibilityReturn(BusRelay& relay, std::shared_ptr<Notice> notice, QObject* parent)
    : AccessibilityReturn(relay, std::move(notice), lookFor, parent) {}

AccessibilityReturn::AccessibilityReturn(BusRelay& relay, std::shared_ptr<Notice> notice, Look look, QObject* parent)
    : QObject(parent), relay_(relay), notice_(std::move(notice)), look_(std::move(look)) {
    backoff_.setParent(this);   // among the object's children, where its wait can be read
    backoff_.setSingleShot(true);
    connect(&backoff_, &QTimer::timeout, this, &AccessibilityReturn::lookNow);
    {
        std::lock_guard lock(notice_->mutex_);
        notice_->listener_ = this;
    }
    if (relay_.isCut()) lookNow();   // cut before anyone listened, or none at the start
}

AccessibilityReturn::~AccessibilityReturn() {
    std::lock_guard lock(notice_->mutex_);
    notice_->listener_ = nullptr;
}

void AccessibilityReturn::statusHeard() {
    if (!relay_.isCut()) return;
    wait_ = kFirstWait;
    lookNow();
}

void AccessibilityReturn::lookNow() {
    if (looking_ || !relay_.isCut()) return;
    looking_ = true;
    backoff_.stop();
    QPointer<AccessibilityReturn> self(this);
    BusRelay* relay = &relay_;
    try {
        // The relay outlives this object; a look still on its way when the app quits is let go.
        EffectPool::shared()->submitAbandonable([self, relay, look = look_, mainThread = mainThread_] {
            const bool back = look(*relay);
            mainThread->post([self, back] {
                if (self) self->lookedFor(back);
            });
        });
    } catch (const std::logic_error&) {
        looking_ = false;   // the process is quitting
    }
}

void AccessibilityReturn::lookedFor(bool back) {
    looking_ = false;
    if (!back && relay_.isCut()) {
        backoff_.start(wait_);
        wait_ = std::min(wait_ * 2, kLongestWait);
    } else {
        wait_ = kFirstWait;
    }
    Q_EMIT looked(back);
}

}  // namespace tess
