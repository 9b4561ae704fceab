#pragma once
// A service that owns its name on a bus and never answers: every method call to it is taken and
// left without a reply, so each caller waits for its own time-out (25 s by default). A silent
// keyring (org.freedesktop.secrets), or a silent owner of the accessibility bus (org.a11y.Bus).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include <atomic>

namespace tess::testing {

class SilentService : public QDBusVirtualObject {
public:
    // Takes `name` on `bus` and listens on every object path under "/".
    SilentService(QDBusConnection bus, QString name) : bus_(std::move(bus)), name_(std::move(name)) {
        owned_ = bus_.registerService(name_) && bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }
    ~SilentService() override {
        bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        bus_.unregisterService(name_);
    }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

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
    QString name_;
    bool owned_ = false;
    std::atomic<int> calls_ = 0;
};

}  // namespace tess::testing
