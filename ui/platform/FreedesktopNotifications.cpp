#include "ui/platform/FreedesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QVariantMap>

#include "core/push/PushNotificationPayload.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

const QString kDefaultAction = QStringLiteral("default");
constexpr int kServerDecidesTimeout = -1;

QString service() { return QString::fromLatin1(FreedesktopNotifications::kService); }

// A question to the bus itself about the notification service.
QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method)
           << service();
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject* parent) : QObject(parent) {}

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent) : QObject(parent) {
    attach(std::move(bus));
}

void FreedesktopNotifications::withBus(std::function<void(QDBusConnection*)> use) {
    if (bus_) {
        use(bus_->isConnected() ? &*bus_ : nullptr);
        return;
    }
    SessionBus::whenKnown(this, [this, use = std::move(use)](bool connected) {
        if (!bus_) attach(connected ? QDBusConnection::sessionBus() : QDBusConnection(QString()));
        use(bus_->isConnected() ? &*bus_ : nullptr);
    });
}

void FreedesktopNotifications::attach(QDBusConnection bus) {
    bus_.emplace(std::move(bus));
    if (!bus_->isConnected()) return;
    // From any sender: naming the service would make QtDBus look its owner up while we wait. The
    // slots ask who the owner is, without waiting.
    bus_->connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"),
                  this, SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus_->connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint, QDBusMessage)));
}

void FreedesktopNotifications::requestAuthorization(std::function<void(bool granted)> done) {
    withBus([this, done = std::move(done)](QDBusConnection* bus) {
        if (bus == nullptr || !bus->interface()) {
            QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
            return;
        }
        const QDBusPendingCall pending = bus->asyncCall(busCall(QStringLiteral("NameHasOwner")), SessionBus::kCallLimitMs);
        auto* watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<bool> reply = *call;
            call->deleteLater();
            done(!reply.isError() && reply.value());
        });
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
    withBus([this, summary, body, actions, done = std::move(done)](QDBusConnection* bus) {
        if (bus == nullptr) {
            done(std::nullopt);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(service(), QString::fromLatin1(kPath),
                                                           QString::fromLatin1(kInterface), QStringLiteral("Notify"));
        call << QStringLiteral("Tessarin") << uint(0) << QString() << summary << escapeBody(body) << actions
             << QVariantMap() << kServerDecidesTimeout;
        auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* pending) {
            const QDBusPendingReply<uint> reply = *pending;
            pending->deleteLater();
            done(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
        });
    });
}

void FreedesktopNotifications::ifFromServiceOwner(const QDBusMessage& message, std::function<void()> then) {
    // Signals reach us only once the bus was in use.
    if (!bus_ || !bus_->isConnected()) return;
    const QDBusPendingCall pending = bus_->asyncCall(busCall(QStringLiteral("GetNameOwner")), SessionBus::kCallLimitMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [sender = message.service(), then = std::move(then)](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QString> owner = *call;
                call->deleteLater();
                if (!owner.isError() && !owner.value().isEmpty() && owner.value() == sender) then();
            });
}

void FreedesktopNotifications::actionInvoked(uint id, const QString& actionKey, const QDBusMessage& message) {
    if (actionKey != kDefaultAction) return;
    ifFromServiceOwner(message, [this, id] {
        const auto found = tappable_.find(id);
        if (found == tappable_.end()) return;
        const nlohmann::json userInfo = found->second;
        if (delegate_) delegate_->didReceive(userInfo);
    });
}

void FreedesktopNotifications::notificationClosed(uint id, uint, const QDBusMessage& message) {
    ifFromServiceOwner(message, [this, id] { tappable_.erase(id); });
}

}  // namespace tess
