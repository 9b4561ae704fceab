#pragma once
#include <chrono>
#include <string>

#include <QApplication>
#include <QWidget>

#include "core/store/ManualExecutor.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/notes/FaceTransition.h"

// What every screen test does with a view over a store whose effects run on a ManualExecutor.
namespace tess::testing {

// Shows `view` and lets Qt lay it out.
inline void showScreen(QWidget& view) {
    view.show();
    QApplication::processEvents();
}

// Lets every effect of `store` that finished deliver its action, and the view follow.
template <class FeatureStore>
void deliverEffects(FeatureStore& store, ManualExecutor& executor) {
    while (store.runningEffectCount() > 0) executor.waitAndRunOne(std::chrono::seconds(10));
    executor.runUntilIdle();
    QApplication::processEvents();
}

// Lets the cross-fades running over `view` end, so that a picture shows the face they lead to;
// false when one still runs after many times its length.
inline bool waitForFadesToEnd(QWidget& view) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!view.findChildren<FaceTransition*>().isEmpty() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return view.findChildren<FaceTransition*>().isEmpty();
}

// A picture of `view` as it is, and one in the dark look; the look is put back afterwards.
inline void saveLightAndDarkPngs(QWidget& view, const std::string& name, const std::string& darkName) {
    QApplication::processEvents();
    savePng(view, name);
    const InterfaceStyle before = InterfaceStyleSource::styleFor(&view);
    InterfaceStyleSource::forceStyle(&view, InterfaceStyle::dark);
    QApplication::processEvents();
    savePng(view, darkName);
    InterfaceStyleSource::forceStyle(&view, before);
    QApplication::processEvents();
}

}  // namespace tess::testing
