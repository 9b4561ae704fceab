#include "ui/platform/QtWidgetCenter.h"

#include <QDBusMessage>
#include <QString>

#include "ui/platform/SessionBus.h"

namespace tess {

namespace {

void sendReload(const QDBusConnection& bus) {
    if (!bus.isConnected()) return;
    bus.send(QDBusMessage::createSignal(QString::fromLatin1(QtWidgetCenter::kPath), QString::fromLatin1(QtWidgetCenter::kInterface),
                                        QString::fromLatin1(QtWidgetCenter::kSignal)));
}

}  // namespace

// The session bus is reached at the first reload, not when the app starts, and a reload waits
// for it about a second at most (reloads come from effect threads).
WidgetCenter QtWidgetCenter::client() {
    return WidgetCenter{[] {
        if (SessionBus::connectedWithin(SessionBus::kAnswerLimit)) sendReload(QDBusConnection::sessionBus());
    }};
}

WidgetCenter QtWidgetCenter::client(QDBusConnection bus) {
    return WidgetCenter{[bus] { sendReload(bus); }};
}

}  // namespace tess
