#pragma once

#include <QString>

#include "core/platform/UserAlert.h"

class QMessageBox;

namespace tess {

// The program's alerts: each message goes to stderr at once and, from the main thread's event
// loop, into a message box with one "OK" over the app's window. Make it after the QApplication.
struct QtUserAlert {
    QtUserAlert() = delete;

    static UserAlert client();

    // Opens one alert over the active window (or the first shown one) without blocking; it deletes
    // itself once closed. Main thread only.
    static QMessageBox* open(const QString& message);
};

}  // namespace tess
