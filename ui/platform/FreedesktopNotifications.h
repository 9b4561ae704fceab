#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/PushPlatform.h"

class QDBusMessage;

namespace tess {

// The push platform on a Linux desktop: notifications go to whoever owns
// org.freedesktop.Notifications on the session bus. There is no remote push service, so remote
// registration always fails and no device token ever exists. Main thread only.
class FreedesktopNotifications : public QObject, public PushPlatform {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    static constexpr const char* kNoRemoteService = "no remote notification service on this system";

    // On the session bus, reached at the first use without waiting for it (SessionBus).
    explicit FreedesktopNotifications(QObject* parent = nullptr);
    explicit FreedesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

    void setDelegate(PushDelegate* delegate) override { delegate_ = delegate; }
    void setCategories(std::vector<NotificationCategory> categories) override { categories_ = std::move(categories); }
    // Granted while the notification service has an owner.
    void requestAuthorization(std::function<void(bool granted)> done) override;
    // Fails through the delegate, a moment later.
    void registerForRemoteNotifications() override;

    // A notification arriving while the app runs: the delegate is asked how to show it, and a
    // banner is shown with a "default" action whose tap reaches the delegate.
    void present(const nlohmann::json& userInfo);
    // Shows a notification without a tap action; `done` gets whether the service took it.
    void notify(const QString& summary, const QString& body, std::function<void(bool shown)> done = {});

    const std::vector<NotificationCategory>& categories() const { return categories_; }

    // Body text is markup to the service; our texts are shown as they are.
    static QString escapeBody(const QString& text);

private slots:
    void actionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void notificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    void send(const QString& summary, const QString& body, const QStringList& actions,
              std::function<void(std::optional<uint> id)> done);
    // Calls `then` once the bus says `message` came from the service's owner; asked without waiting.
    void ifFromServiceOwner(const QDBusMessage& message, std::function<void()> then);
    // Runs `use` with the bus once it is known (the given one, else the session bus once reached),
    // or with nullptr when there is none. The bus listens for our notifications' signals from then on.
    void withBus(std::function<void(QDBusConnection*)> use);
    void attach(QDBusConnection bus);

    std::optional<QDBusConnection> bus_;
    PushDelegate* delegate_ = nullptr;
    std::vector<NotificationCategory> categories_;
    // Our notifications still open that carry a tap action.
    std::map<uint, nlohmann::json> tappable_;
};

}  // namespace tess
