#include "ui/platform/AccessibilityStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/ui_platform/PrivateBus.h"

namespace tess {
namespace {
namespace accessibility_status_test {

using testing::PrivateBus;
using testing::spinUntil;

// The owner of the accessibility bus as the desktop runs it: its status properties, a change
// told by PropertiesChanged, and its answers to GetAll held back when the test says so.
class StatusOwner : public QDBusVirtualObject {
public:
    explicit StatusOwner(QDBusConnection bus) : bus_(std::move(bus)) {
        owned_ = bus_.registerVirtualObject(QStringLiteral("/org/a11y/bus"), this) &&
                 bus_.registerService(QStringLiteral("org.a11y.Bus"));
    }
    bool owned() const { return owned_; }
    int reads() const { return reads_; }
    std::size_t held() const { return held_.size(); }

    void hold() { holding_ = true; }
    // Sends the answers held back, as they were when asked.
    void release() {
        holding_ = false;
        for (const QDBusMessage& answer : std::exchange(held_, {})) bus_.send(answer);
    }
    void set(bool on) {
        on_ = on;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("IsEnabled"), on}} << QStringList();
        bus_.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QStringLiteral("GetAll")) return false;
        ++reads_;
        const QVariantMap status{{QStringLiteral("IsEnabled"), on_}, {QStringLiteral("ScreenReaderEnabled"), false}};
        QDBusMessage answer = message.createReply(QVariantList{status});
        if (holding_) {
            held_.push_back(answer);
            return true;
        }
        return bus_.send(answer);
    }

private:
    QDBusConnection bus_;
    bool owned_ = false;
    bool on_ = false;
    bool holding_ = false;
    int reads_ = 0;
    std::vector<QDBusMessage> held_;
};

// A screen reader starts and stops at once: the change to off comes while the read that the
// change to on began is on its way, and that read's answer, given before, still says on. The
// status ends as the owner has it, off.
TEST(AccessibilityStatus, AChangeWhileAReadIsOnItsWayIsReadAgain) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    StatusOwner owner(bus.connect(QStringLiteral("tess-status-owner")));
    ASSERT_TRUE(owner.owned());
    std::vector<bool> heard;
    AccessibilityStatus status(bus.connect(QStringLiteral("tess-status-reader")), [&](bool on) { heard.push_back(on); });
    status.listen();
    status.read();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<bool>{false});

    owner.hold();
    owner.set(true);
    ASSERT_TRUE(spinUntil([&] { return owner.held() == 1; })) << "the change was read";
    owner.set(false);   // told before the answer to the read, which says on
    owner.release();
    ASSERT_TRUE(spinUntil([&] { return owner.reads() == 3; })) << "read again after the answer came";
    ASSERT_TRUE(spinUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard.back(), false);
    EXPECT_EQ(heard, (std::vector<bool>{false, false})) << "the older answer is passed over";

    owner.set(true);
    ASSERT_TRUE(spinUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard.back(), true);
}

}  // namespace accessibility_status_test
}  // namespace
}  // namespace tess
