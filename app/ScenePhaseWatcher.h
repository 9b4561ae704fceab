#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tess {

// The app's scene phase on the desktop: background while its window is minimised or hidden,
// active while the application is the active one, inactive otherwise (another program in front).
// Reports each change; the phase at construction is not reported. The application's state is taken
// as the platform last announced it (QGuiApplication::applicationStateChanged).
class ScenePhaseWatcher : public QObject {
    Q_OBJECT
public:
    enum class Phase { active, inactive, background };

    ScenePhaseWatcher(QWidget& window, std::function<void(Phase)> onChange, QObject* parent = nullptr);

    Phase phase() const { return phase_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Phase current() const;
    void update();

    QPointer<QWidget> window_;
    Qt::ApplicationState applicationState_;
    std::function<void(Phase)> onChange_;
    Phase phase_;
};

}  // namespace tess
