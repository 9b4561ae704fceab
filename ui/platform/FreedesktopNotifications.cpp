#include "ui/platform/FreedesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QVariantMap>

#include "core/push/PushNotificationPayload.h"

namespace tess {
namespace {

const QString kDefaultAction = QStringLiteral("default");
constexpr int kServerDecidesTimeout = -1;

QString service() { return QString::fromLatin1(FreedesktopNotifications::kService); }

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject* parent) : QObject(parent) {}

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent) : QObject(parent) {
    attach(std::move(bus));
}

QDBusConnection& FreedesktopNotifications::bus() {
    if (!bus_) attach(QDBusConnection::sessionBus());
    return *bus_;
}

void FreedesktopNotifications::attach(QDBusConnection bus) {
    bus_.emplace(std::move(bus));
    if (!bus_->isConnected()) return;
    bus_->connect(service(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"),
                  this, SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus_->connect(service(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint, QDBusMessage)));
}

void FreedesktopNotifications::requestAuthorization(std::function<void(bool granted)> done) {
    if (!bus().isConnected() || !bus().interface()) {
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                             << service();
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        call->deleteLater();
        done(!reply.isError() && reply.value());
    });
}

void FreedesktopNotifications::registerForRemoteNotifications() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (delegate_) delegate_->didFailToRegisterForRemoteNotifications(kNoRemoteService);
        },
        Qt::QueuedConnection);
}

void FreedesktopNotifications::present(const nlohmann::json& userInfo) {
    if (!delegate_) return;
    if (!delegate_->willPresent(userInfo).banner) return;
    const auto payload = PushNotificationPayload::read(userInfo);
    const QString title = QString::fromStdString(payload ? payload->title : std::string("Tessarin"));
    const QString body = QString::fromStdString(payload ? payload->body : std::string());
    send(title, body, {kDefaultAction, tr("Open")}, [this, userInfo](std::optional<uint> id) {
        if (id) tappable_[*id] = userInfo;
    });
}

void FreedesktopNotifications::notify(const QString& summary, const QString& body, std::function<void(bool)> done) {
    send(summary, body, {}, [done = std::move(done)](std::optional<uint> id) {
        if (done) done(id.has_value());
    });
}

QString FreedesktopNotifications::escapeBody(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&') escaped += QStringLiteral("&amp;");
        else if (c == u'<') escaped += QStringLiteral("&lt;");
        else if (c == u'>') escaped += QStringLiteral("&gt;");
        else escaped += c;
    }
    return escaped;
}

void FreedesktopNotifications::send(const QString& summary, const QString& body, const QStringList& actions,
                                    std::function<void(std::optional<uint>)> done) {
    if (!bus().isConnected()) {
        done(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                                       QStringLiteral("Notify"));
    call << QStringLiteral("Tessarin") << uint(0) << QString() << summary << escapeBody(body) << actions << QVariantMap()
         << kServerDecidesTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* pending) {
        const QDBusPendingReply<uint> reply = *pending;
        pending->deleteLater();
        done(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

bool FreedesktopNotifications::fromServiceOwner(const QDBusMessage& message) const {
    // Signals reach us only once the bus was in use.
    if (!bus_ || !bus_->interface()) return false;
    const QString owner = bus_->interface()->serviceOwner(service()).value();
    return !owner.isEmpty() && message.service() == owner;
}

void FreedesktopNotifications::actionInvoked(uint id, const QString& actionKey, const QDBusMessage& message) {
    if (actionKey != kDefaultAction || !fromServiceOwner(message)) return;
    const auto found = tappable_.find(id);
    if (found == tappable_.end()) return;
    const nlohmann::json userInfo = found->second;
    if (delegate_) delegate_->didReceive(userInfo);
}

void FreedesktopNotifications::notificationClosed(uint id, uint, const QDBusMessage& message) {
    if (fromServiceOwner(message)) tappable_.erase(id);
}

}  // namespace tess
