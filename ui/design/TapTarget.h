#pragma once

#include <QWidget>

#include <functional>

namespace tess {

// A custom-painted control that runs its caller's action on a click (press and release inside)
// or on Space/Return while focused, unless disabled or `acceptsTap()` says no.
class TapTarget : public QWidget {
    Q_OBJECT

public:
    explicit TapTarget(std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Runs the action as a tap would; returns whether it ran.
    bool tap();

    // For a control drawn as a symbol alone: what it does, for assistive tools and, as its
    // tooltip, for whoever points at it.
    void setIconName(const QString& name);

protected:
    virtual bool acceptsTap() const { return true; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> action_;
    bool pressed_ = false;
};

}  // namespace tess
