#pragma once

#include <QString>
#include <QWidget>

namespace tess {

// The notification a window's messages are said through: no size, nothing drawn, never a target for
// the mouse or the keyboard. To assistive tools it is a notification named by its message, and each
// message shows it again, which is what screen readers read out of a notification.
class AnnouncementNotice : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementNotice(QWidget* window);

    void say(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace tess
