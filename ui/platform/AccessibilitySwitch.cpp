#include "ui/platform/AccessibilitySwitch.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaObject>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

const QString kStatusOwner = QStringLiteral("org.a11y.Bus");
const QString kStatusPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Qt's AT-SPI bridge, when the platform made one (X and Wayland do, offscreen does not).
QObject* bridge() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    if (integration == nullptr) return nullptr;
    auto* bridge = dynamic_cast<QObject*>(integration->accessibility());
    return bridge != nullptr && bridge->inherits("QSpiAccessibleBridge") ? bridge : nullptr;
}

}  // namespace

AccessibilitySwitch::AccessibilitySwitch(bool onAtStart, bool confirmStatus, QObject* parent) : QObject(parent) {
    // Asking makes the bridge, which connects to its bus now, before the session bus's connect.
    QAccessible::isActive();
    if (onAtStart) {
        // After the events already queued: a Qt whose bridge turns itself on does it there.
        QTimer::singleShot(0, this, [] { turnBridge(true); });
    }
    if (!bridgeConnected()) return;   // no bus to be on: nothing to follow
    SessionBus::whenKnown(this, [this, confirmStatus](bool connected) {
        listen(connected);
        if (connected && confirmStatus) readStatus();
    });
}

bool AccessibilitySwitch::bridgeConnected() {
    return QDBusConnection(QStringLiteral("a11y")).isConnected();
}

bool AccessibilitySwitch::turnBridge(bool on) {
    if (QAccessible::isActive() == on || !bridgeConnected()) return QAccessible::isActive();
    if (QObject* spi = bridge()) QMetaObject::invokeMethod(spi, "enabledChanged", Qt::DirectConnection, Q_ARG(bool, on));
    return QAccessible::isActive();
}

void AccessibilitySwitch::listen(bool connected) {
    if (!connected) return;
    // Any sender: naming the owner would make QtDBus ask the bus for it, waiting. What a change
    // says is not taken on its word: the owner is asked.
    QDBusConnection::sessionBus().connect(QString(), kStatusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                          SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

void AccessibilitySwitch::statusChanged(const QString& interface, const QVariantMap&, const QStringList&) {
    if (interface == kStatusInterface) readStatus();
}

void AccessibilitySwitch::readStatus() {
    if (reading_) return;   // the answer on its way reads both
    reading_ = true;
    QDBusMessage call = QDBusMessage::createMethodCall(kStatusOwner, kStatusPath, kProperties, QStringLiteral("GetAll"));
    call << kStatusInterface;
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, SessionBus::kCallLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        reading_ = false;
        const QDBusPendingReply<QVariantMap> reply = *done;
        if (reply.isError()) return;   // no answer: as it was
        const QVariantMap status = reply.value();
        const bool on = status.value(QStringLiteral("IsEnabled")).toBool() ||
                        status.value(QStringLiteral("ScreenReaderEnabled")).toBool() ||
                        qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        turnBridge(on);
    });
}

}  // namespace tess
