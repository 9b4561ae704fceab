#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

#include "app/TessarinApp.h"
#include "ui/auth/LoginView.h"

namespace tess::testing {

// Runs the event loop until `done` or `limit`; says whether `done` came.
inline bool spinOnX(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The typist's word for a left click at the centre of `target` on the screen.
inline std::string clickAt(const QWidget& target) {
    const QPoint centre = target.mapToGlobal(target.rect().center());
    return "click:" + std::to_string(centre.x()) + "," + std::to_string(centre.y());
}

inline bool onX() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// The sign-in screen the app shows, if any. LoginView has no meta-object of its own, so Qt's
// findChild would take any widget for it.
inline LoginView* loginViewOf(TessarinApp& app) {
    for (QWidget* widget : app.window().findChildren<QWidget*>()) {
        if (auto* login = dynamic_cast<LoginView*>(widget); login && login->isVisible()) return login;
    }
    return nullptr;
}

}  // namespace tess::testing
