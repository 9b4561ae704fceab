#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace tess {

// The clock of a looping animation drawn by one widget. It ticks only while the animation is wanted
// and the widget is on screen (shown, in a window neither hidden nor minimised), at most at the
// display's frame rate and never above 60 a second. It counts only the time it ticked, so an
// animation held while off screen resumes where it stopped.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kFastestIntervalMs = 17;

    // `onTick` gets the time run so far; `minimumIntervalMs` paces animations that step.
    FrameTicker(QWidget* owner, std::function<void(qint64 elapsedMs)> onTick, int minimumIntervalMs = 0);

    void setWanted(bool wanted);
    bool isWanted() const { return wanted_; }
    bool isTicking() const { return timer_.isActive(); }
    // Back to time zero, keeping whether it ticks.
    void restart();
    qint64 elapsedMs() const;
    int intervalMs() const { return timer_.interval(); }

    // The pause between frames for a display refreshing `refreshRate` times a second (0: unknown).
    static int intervalFor(qreal refreshRate, int minimumIntervalMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onScreen() const;
    void sync();

    QWidget* owner_;
    std::function<void(qint64)> onTick_;
    int minimumIntervalMs_;
    bool wanted_ = false;
    QTimer timer_;
    QElapsedTimer running_;
    qint64 banked_ = 0;
};

}  // namespace tess
