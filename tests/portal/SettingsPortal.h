#pragma once
// A stand-in for the desktop portal's settings on a test bus: it holds the appearance's
// colour-scheme (0 no preference, 1 dark, 2 light), answers Read with it as portals do, and says
// when the desktop changes it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>

#include <atomic>

namespace tess::testing {

class SettingsPortal : public QDBusVirtualObject {
public:
    SettingsPortal(QDBusConnection bus, uint scheme) : bus_(std::move(bus)), scheme_(scheme) {}
    ~SettingsPortal() override {
        bus_.unregisterService(service());
        bus_.unregisterObject(path());
    }
    SettingsPortal(const SettingsPortal&) = delete;
    SettingsPortal& operator=(const SettingsPortal&) = delete;

    bool start() { return bus_.registerVirtualObject(path(), this) && bus_.registerService(service()); }

    // The desktop's setting changes, and the portal says so.
    bool setScheme(uint scheme) {
        scheme_ = scheme;
        QDBusMessage changed = QDBusMessage::createSignal(path(), interface(), QStringLiteral("SettingChanged"));
        changed << appearance() << colorScheme() << QVariant::fromValue(QDBusVariant(scheme));
        return bus_.send(changed);
    }

    int reads() const { return reads_; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != interface() || message.member() != QStringLiteral("Read")) return false;
        const QList<QVariant> asked = message.arguments();
        if (asked.size() != 2 || asked[0].toString() != appearance() || asked[1].toString() != colorScheme()) {
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                            QStringLiteral("Requested setting not found")));
        }
        ++reads_;
        // Older portals wrap the value once more.
        const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_.load())));
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
    }

private:
    static QString service() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString path() { return QStringLiteral("/org/freedesktop/portal/desktop"); }
    static QString interface() { return QStringLiteral("org.freedesktop.portal.Settings"); }
    static QString appearance() { return QStringLiteral("org.freedesktop.appearance"); }
    static QString colorScheme() { return QStringLiteral("color-scheme"); }

    QDBusConnection bus_;
    std::atomic<uint> scheme_;
    std::atomic<int> reads_ = 0;
};

}  // namespace tess::testing
