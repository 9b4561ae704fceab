#include "ui/platform/AccessibilitySwitch.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QMetaObject>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <utility>

#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

// Qt's AT-SPI bridge, when the platform made one (X and Wayland do, offscreen does not).
QObject* bridge() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    if (integration == nullptr) return nullptr;
    auto* bridge = dynamic_cast<QObject*>(integration->accessibility());
    return bridge != nullptr && bridge->inherits("QSpiAccessibleBridge") ? bridge : nullptr;
}

}  // namespace

AccessibilitySwitch::AccessibilitySwitch(bool onAtStart, bool confirmStatus, std::function<void()> heard, QObject* parent)
    : QObject(parent), heard_(std::move(heard)) {
    // Asking makes the bridge, which connects to its bus now, before the session bus's connect.
    QAccessible::isActive();
    if (onAtStart) {
        // After the events already queued: a Qt whose bridge turns itself on does it there.
        QTimer::singleShot(0, this, [] { turnBridge(true); });
    }
    if (!bridgeConnected()) return;   // no bus to be on: nothing to follow
    SessionBus::whenKnown(this, [this, confirmStatus](bool connected) { follow(connected, confirmStatus); });
}

AccessibilitySwitch::~AccessibilitySwitch() = default;

bool AccessibilitySwitch::bridgeConnected() {
    return QDBusConnection(QStringLiteral("a11y")).isConnected();
}

bool AccessibilitySwitch::turnBridge(bool on) {
    if (QAccessible::isActive() == on || !bridgeConnected()) return QAccessible::isActive();
    if (QObject* spi = bridge()) QMetaObject::invokeMethod(spi, "enabledChanged", Qt::DirectConnection, Q_ARG(bool, on));
    return QAccessible::isActive();
}

void AccessibilitySwitch::follow(bool connected, bool confirmStatus) {
    if (!connected) return;
    status_ = std::make_unique<AccessibilityStatus>(QDBusConnection::sessionBus(), [this](bool on) {
        turnBridge(on || qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (heard_) heard_();
    });
    status_->listen();
    if (confirmStatus) status_->read();
}

}  // namespace tess
