#include "ui/platform/FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui_platform/PrivateBus.h"

namespace tess {
namespace {
namespace freedesktop_notifications_test {


// Plays the desktop's notification service on a bus: records Notify calls and sends the signals a
// real one sends when a notification is clicked or closed.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };

    explicit FakeNotificationServer(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool start() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    const std::vector<Call>& calls() const { return calls_; }

    // Sent from `from`: the service's own connection unless a test plays someone else.
    static void sendActionInvoked(QDBusConnection from, uint id, const QString& key) {
        from.send(QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                             QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"))
                  << id << key);
    }
    void click(uint id) { sendActionInvoked(bus_, id, QStringLiteral("default")); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        calls_.push_back({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return static_cast<uint>(calls_.size()) + 100;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}; }

private:
    QDBusConnection bus_;
    std::vector<Call> calls_;
};


using testing::PrivateBus;
using testing::spinUntil;

struct RecordingDelegate : PushDelegate {
    std::vector<std::string> failures;
    std::vector<nlohmann::json> presented;
    std::vector<nlohmann::json> tapped;
    PresentationOptions answer{.banner = true, .sound = true, .badge = true};

    void didRegisterForRemoteNotifications(std::span<const std::uint8_t>) override { ADD_FAILURE() << "a token"; }
    void didFailToRegisterForRemoteNotifications(const std::string& description) override { failures.push_back(description); }
    PresentationOptions willPresent(const nlohmann::json& userInfo) override {
        presented.push_back(userInfo);
        return answer;
    }
    void didReceive(const nlohmann::json& userInfo) override { tapped.push_back(userInfo); }
};

std::optional<bool> authorization(FreedesktopNotifications& notifications) {
    std::optional<bool> granted;
    notifications.requestAuthorization([&](bool answer) { granted = answer; });
    spinUntil([&] { return granted.has_value(); });
    return granted;
}

TEST(FreedesktopNotifications, AuthorizedOnlyWhileTheServiceHasAnOwner) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    FreedesktopNotifications notifications(bus.connect(QStringLiteral("tess-app")));
    EXPECT_EQ(authorization(notifications), false);
    FakeNotificationServer server(bus.connect(QStringLiteral("tess-server")));
    ASSERT_TRUE(server.start());
    EXPECT_EQ(authorization(notifications), true);

    FreedesktopNotifications withoutBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tess-no-bus"),
                                                                       QStringLiteral("tess-no-bus")));
    EXPECT_EQ(authorization(withoutBus), false);
    QDBusConnection::disconnectFromBus(QStringLiteral("tess-no-bus"));
}

TEST(FreedesktopNotifications, RemoteRegistrationFailsThroughTheDelegate) {
    PrivateBus bus;
    FreedesktopNotifications notifications(bus.connect(QStringLiteral("tess-app")));
    RecordingDelegate delegate;
    notifications.setDelegate(&delegate);
    notifications.registerForRemoteNotifications();
    EXPECT_TRUE(delegate.failures.empty()) << "reported later, not from inside the call";
    ASSERT_TRUE(spinUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(delegate.failures, std::vector<std::string>{"no remote notification service on this system"});
}

TEST(FreedesktopNotifications, PresentsWithNotifyAndOnlyTheOwnersTapOnOurIdsRoutes) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    FakeNotificationServer server(bus.connect(QStringLiteral("tess-server")));
    ASSERT_TRUE(server.start());
    FreedesktopNotifications notifications(bus.connect(QStringLiteral("tess-app")));
    RecordingDelegate delegate;
    notifications.setDelegate(&delegate);

    const nlohmann::json userInfo = {
        {"type", "note_consumed"},
        {"aps", {{"alert", {{"title", "Note <read> & gone"}, {"body", "<a href=\"x\">link</a> & more"}}}}},
        {"deepLink", "https://tessarin.net/note/abc"}};
    notifications.present(userInfo);
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 1; }));
    EXPECT_EQ(delegate.presented, std::vector<nlohmann::json>{userInfo});
    const auto& call = server.calls().front();
    EXPECT_EQ(call.appName, "Tessarin");
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, "Note <read> & gone");
    EXPECT_EQ(call.body, "&lt;a href=\"x\"&gt;link&lt;/a&gt; &amp; more");
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    EXPECT_EQ(call.expireTimeout, -1);
    const uint ours = 101;

    // A plain notification (no tap action) and a presentation the delegate declines.
    notifications.notify(QStringLiteral("Tessarin"), QStringLiteral("You have 2 Tessarin credits."));
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 2; }));
    EXPECT_TRUE(server.calls().back().actions.isEmpty());
    delegate.answer = {};
    notifications.present(userInfo);
    QDBusConnection spoofer = bus.connect(QStringLiteral("tess-spoofer"));

    // Taps: only the service owner's, only on ids we showed with an action.
    FakeNotificationServer::sendActionInvoked(spoofer, ours, QStringLiteral("default"));
    server.click(102);
    server.click(999);
    FakeNotificationServer::sendActionInvoked(QDBusConnection(QStringLiteral("tess-server")), ours, QStringLiteral("other"));
    server.click(ours);
    ASSERT_TRUE(spinUntil([&] { return !delegate.tapped.empty(); }));
    // The owner's click was sent last; one more round trip lets anything still on its way arrive.
    EXPECT_EQ(authorization(notifications), true);
    EXPECT_EQ(delegate.tapped, std::vector<nlohmann::json>{userInfo});
    EXPECT_EQ(server.calls().size(), 2u) << "a declined presentation shows nothing";
}

TEST(FreedesktopNotifications, EscapesMarkupCharactersOnly) {
    EXPECT_EQ(FreedesktopNotifications::escapeBody(QStringLiteral("a&b<c>d\"e'f")), "a&amp;b&lt;c&gt;d\"e'f");
}

}  // namespace freedesktop_notifications_test
}  // namespace
}  // namespace tess

#include "FreedesktopNotificationsTest.moc"
