#pragma once

#include <QString>

class QWidget;

namespace tess {

// Says a message to assistive tools without taking the focus: an error that appears, a message that
// arrives. Qt 6.4's bridge passes no alert on; what screen readers do read out is a notification
// that shows, so the message goes out as the notification of `window`'s window, shown again for
// each message. Costs nothing while no assistive tool listens.
class Announcer {
public:
    static void announce(QWidget* window, const QString& text);
};

}  // namespace tess
