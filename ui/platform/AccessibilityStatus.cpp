#include "ui/platform/AccessibilityStatus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtGlobal>

#include <utility>

#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

const QString kStatusOwner = QStringLiteral("org.a11y.Bus");
const QString kStatusPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

AccessibilityStatus::AccessibilityStatus(QDBusConnection bus, std::function<void(bool on)> read, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), read_(std::move(read)) {}

void AccessibilityStatus::listen() {
    // Any sender: naming the owner would make QtDBus ask the bus for it, waiting.
    bus_.connect(QString(), kStatusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

void AccessibilityStatus::statusChanged(const QString& interface, const QVariantMap&, const QStringList&) {
    if (interface == kStatusInterface) read();
}

void AccessibilityStatus::read() {
    if (reading_) {
        changedMeanwhile_ = true;
        return;
    }
    reading_ = true;
    changedMeanwhile_ = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kStatusOwner, kStatusPath, kProperties, QStringLiteral("GetAll"));
    call << kStatusInterface;
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, SessionBus::kCallLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        reading_ = false;
        if (changedMeanwhile_) {
            read();   // this answer may be older than the change
            return;
        }
        const QDBusPendingReply<QVariantMap> reply = *done;
        if (reply.isError()) return;   // no answer: as it was
        const QVariantMap status = reply.value();
        read_(status.value(QStringLiteral("IsEnabled")).toBool() || status.value(QStringLiteral("ScreenReaderEnabled")).toBool());
    });
}

}  // namespace tess
