#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/platform/bus/BusRelay.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess {

// Brings the accessibility bus back after the relay cut it (it closed: a desktop whose bus
// launcher restarted), or finds the one that did not answer at the start (the relay began without
// a bus): the bus is looked for again, off the main thread, when the desktop's accessibility
// status is heard and on a backoff, and handed to the relay, which registers the app on it (again)
// under the name Qt's bridge knows (BusRelay::reconnect). Qt 6.4's bridge registers only once, so
// the bridge itself is left as it is.
class AccessibilityReturn : public QObject {
    Q_OBJECT

public:
    // The first wait after a failed look, doubled after each up to kLongestWait.
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // What the relay's thread tells once it cut its bus; heard on the main thread by the
    // AccessibilityReturn that listens then.
    class Notice {
    public:
        void cut();

    private:
        friend class AccessibilityReturn;
        std::mutex mutex_;
        AccessibilityReturn* listener_ = nullptr;
    };

    // Main thread. `relay` outlives this. The bus is looked for at the address the process was
    // started with when one was given, or else asked of the session bus's accessibility bus owner.
    AccessibilityReturn(BusRelay& relay, std::shared_ptr<Notice> notice, QObject* parent = nullptr);
    // One look, off the main thread: whether the bus was found and handed to the relay.
    using Look = std::function<bool(BusRelay&)>;
    // As above, looking with `look` instead (a test's stand-in for the desktop).
    AccessibilityReturn(BusRelay& relay, std::shared_ptr<Notice> notice, Look look, QObject* parent = nullptr);
    ~AccessibilityReturn() override;

    // The desktop's status was heard: a bus that was cut, or never found, is looked for now.
    void statusHeard();

Q_SIGNALS:
    // Each look that ended: whether the bus is back.
    void looked(bool back);

private:
    void lookNow();
    void lookedFor(bool back);

    BusRelay& relay_;
    std::shared_ptr<Notice> notice_;
    Look look_;
    std::shared_ptr<QtMainThreadExecutor> mainThread_ = std::make_shared<QtMainThreadExecutor>();
    QTimer backoff_;
    std::chrono::milliseconds wait_ = kFirstWait;
    bool looking_ = false;
};

}  // namespace tess
