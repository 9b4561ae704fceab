#pragma once
// An owner of the accessibility bus that answers: the address it is given, and its status
// properties (off) as Qt's accessibility bridge would read them, each after `answersAfter` (a slow
// owner). It answers on a thread of its own, so that it answers while the main thread waits for it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <utility>

namespace tess::testing {

class AccessibilityBusOwner : public QDBusVirtualObject {
public:
    AccessibilityBusOwner(QDBusConnection bus, QString address, std::chrono::milliseconds answersAfter = {})
        : bus_(std::move(bus)), address_(std::move(address)), answersAfter_(answersAfter) {
        moveToThread(&thread_);
        thread_.start();
        owned_ = bus_.registerVirtualObject(QStringLiteral("/org/a11y/bus"), this) &&
                 bus_.registerService(QStringLiteral("org.a11y.Bus"));
    }
    ~AccessibilityBusOwner() override {
        bus_.unregisterService(QStringLiteral("org.a11y.Bus"));
        bus_.unregisterObject(QStringLiteral("/org/a11y/bus"));
        thread_.quit();
        thread_.wait();
    }
    AccessibilityBusOwner(const AccessibilityBusOwner&) = delete;
    AccessibilityBusOwner& operator=(const AccessibilityBusOwner&) = delete;

    bool owned() const { return owned_; }
    int addressCalls() const { return addressCalls_; }
    int statusCalls() const { return statusCalls_; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QThread::msleep(static_cast<unsigned long>(answersAfter_.count()));
        if (message.member() == QStringLiteral("GetAddress")) {
            ++addressCalls_;
            return connection.send(message.createReply(address_));
        }
        if (message.member() == QStringLiteral("Get")) {
            ++statusCalls_;
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(false))));
        }
        return false;
    }

private:
    QDBusConnection bus_;
    QString address_;
    std::chrono::milliseconds answersAfter_;
    QThread thread_;
    bool owned_ = false;
    std::atomic<int> addressCalls_ = 0;
    std::atomic<int> statusCalls_ = 0;
};

}  // namespace tess::testing
