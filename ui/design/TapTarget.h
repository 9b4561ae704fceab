#pragma once

#include <QAccessible>
#include <QWidget>

#include <functional>

#include "ui/design/FocusRing.h"

namespace tess {

// A custom-painted control that runs its caller's action on a click (press and release inside)
// or on Space/Return while it has the focus, however the focus came, unless disabled or
// `acceptsTap()` says no. A click leaves the focus where it was (in a field, typing goes on); Tab
// brings it here, and the focus ring shows it over the face along `focusShape()`. Focus that arrived
// otherwise (Qt moving it on from a hidden control) shows no ring.
class TapTarget : public QWidget {
    Q_OBJECT

public:
    explicit TapTarget(std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Runs the action as a tap would; returns whether it ran.
    bool tap();

    // For a control drawn as a symbol alone: what it does ("Close", "Copy", "Credits: 12"), for
    // assistive tools and, as its tooltip, for whoever points at it. Never a symbol's name.
    void setIconName(const QString& name);

    // What the control is to assistive tools: its kind, its name where no accessible name is set
    // (the text it shows), and the states it adds (checked, selected, busy).
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }
    virtual QString accessibleText() const;
    virtual void addAccessibleState(QAccessible::State& state) const;

    // The corner radius of the ring of a control that names no shape of its own.
    static constexpr qreal kFocusCorner = 6;

    bool showsFocusRing() const { return focusRing_.shownOn(*this); }

protected:
    virtual bool acceptsTap() const { return true; }
    // The outline the focus ring follows: the whole control, slightly rounded, unless a face says otherwise.
    virtual FocusRing::Shape focusShape() const;

    bool event(QEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> action_;
    bool pressed_ = false;
    FocusRing focusRing_;
};

}  // namespace tess
