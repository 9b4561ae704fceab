#pragma once
// Watches the main thread's event loop for work done with no turn of it in between: a timer of no
// interval ticks whenever the loop lets timers in (as it lets a key press or a paint in), and the
// most a counter of the program's own work grew between two ticks is noted. The work is counted in
// the program's units (characters laid out, rows measured, bytes read), which no machine changes:
// work done in one piece shows whole between two ticks, however fast or loaded the machine is.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace tess::testing {

class WorkBetweenTurns : public QObject {
public:
    explicit WorkBetweenTurns(std::function<long long()> done) : done_(std::move(done)), last_(done_()) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

    // The most work between two ticks so far, the turn still open included.
    long long most() const { return std::max(most_, done_() - last_); }
    // How many times the loop turned.
    long long turns() const { return turns_; }

private:
    void tick() {
        const long long now = done_();
        most_ = std::max(most_, now - last_);
        last_ = now;
        ++turns_;
    }

    std::function<long long()> done_;
    long long last_;
    long long most_ = 0;
    long long turns_ = 0;
    QTimer timer_;
};

}  // namespace tess::testing
