#pragma once
// A keyring that owns org.freedesktop.secrets on a bus and never answers: every method call to it
// is taken and left without a reply, so each caller waits for its own time-out (25 s by default).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include <atomic>

namespace tess::testing {

class SilentSecretService : public QDBusVirtualObject {
public:
    // Takes the name on `bus` and listens on every object path under "/".
    explicit SilentSecretService(QDBusConnection bus) : bus_(std::move(bus)) {
        owned_ = bus_.registerService(QStringLiteral("org.freedesktop.secrets")) &&
                 bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }
    ~SilentSecretService() override {
        bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        bus_.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    }
    SilentSecretService(const SilentSecretService&) = delete;
    SilentSecretService& operator=(const SilentSecretService&) = delete;

    bool owned() const { return owned_; }
    // Method calls taken so far (and never answered).
    int calls() const { return calls_; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.type() == QDBusMessage::MethodCallMessage) ++calls_;
        return true;   // taken: no reply, and none from Qt either
    }

private:
    QDBusConnection bus_;
    bool owned_ = false;
    std::atomic<int> calls_ = 0;
};

}  // namespace tess::testing
