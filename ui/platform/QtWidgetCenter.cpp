#include "ui/platform/QtWidgetCenter.h"

#include <QDBusMessage>
#include <QString>

namespace tess {

WidgetCenter QtWidgetCenter::client() { return client(QDBusConnection::sessionBus()); }

WidgetCenter QtWidgetCenter::client(QDBusConnection bus) {
    return WidgetCenter{[bus] {
        if (!bus.isConnected()) return;
        bus.send(QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                            QString::fromLatin1(kSignal)));
    }};
}

}  // namespace tess
