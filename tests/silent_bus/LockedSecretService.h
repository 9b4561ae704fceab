#pragma once
// A keyring on a test bus whose one collection is locked: enough of the Secret Service for
// libsecret to look items up, store and delete them over a plain session. A call that needs the
// collection open is answered as a desktop keyring does: Unlock returns a prompt, and the prompt
// completes (the collection opens) a set time after the client asked for it, when the test says,
// or never; the user may cancel it, and a client may dismiss it (which one desktop keyring does
// not survive: tests count the dismissals). Method calls may arrive on Qt's bus thread: the state
// is guarded, and timers run on the thread this object lives on.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "tests/silent_bus/WireSecret.h"

namespace tess::testing {

class LockedSecretService : public QDBusVirtualObject {
public:
    using Attributes = QMap<QString, QString>;
    using Paths = QList<QDBusObjectPath>;

    // `unlockAfter`: how long a prompt takes to complete once shown; none: it never completes.
    LockedSecretService(QDBusConnection bus, std::optional<std::chrono::milliseconds> unlockAfter)
        : bus_(std::move(bus)), unlockAfter_(unlockAfter) {
        qDBusRegisterMetaType<WireSecret>();
        qDBusRegisterMetaType<QMap<QDBusObjectPath, WireSecret>>();
        qDBusRegisterMetaType<Attributes>();
        owned_ = bus_.registerService(QStringLiteral("org.freedesktop.secrets")) &&
                 bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }
    ~LockedSecretService() override {
        bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        bus_.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    }
    LockedSecretService(const LockedSecretService&) = delete;
    LockedSecretService& operator=(const LockedSecretService&) = delete;

    bool owned() const { return owned_; }

    // An item of the locked collection.
    void hold(const Attributes& attributes, const QByteArray& value) {
        std::lock_guard lock(mutex_);
        items_.push_back(Item{itemPath(nextItem_++), attributes, value});
    }
    // The value of the item whose attributes include these.
    std::optional<QByteArray> value(const Attributes& attributes) const {
        std::lock_guard lock(mutex_);
        for (const Item& item : items_) {
            if (matches(item, attributes)) return item.value;
        }
        return std::nullopt;
    }
    bool locked() const {
        std::lock_guard lock(mutex_);
        return locked_;
    }
    // Prompts shown so far, and those the client dismissed.
    int prompts() const {
        std::lock_guard lock(mutex_);
        return prompts_;
    }
    int dismissals() const {
        std::lock_guard lock(mutex_);
        return dismissals_;
    }
    // The most prompts that were up at one time.
    int mostPromptsUpAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostUp_;
    }
    // Secrets handed out so far (each item's value once per GetSecrets that returned it).
    int secretsRead() const {
        std::lock_guard lock(mutex_);
        return secretsRead_;
    }
    // The user's session locks the collection again.
    void lockAgain() {
        std::lock_guard lock(mutex_);
        locked_ = true;
    }

    // The user unlocks the collection at every prompt now shown.
    void unlockShown() {
        QList<QString> shown;
        {
            std::lock_guard lock(mutex_);
            shown = pending_.keys();
        }
        for (const QString& prompt : shown) unlockBy(prompt);
    }
    // The user cancels every prompt now shown: the collection stays locked.
    void cancelShown() {
        std::vector<QDBusMessage> cancelled;
        {
            std::lock_guard lock(mutex_);
            for (const QString& prompt : pending_.keys()) {
                up_.remove(prompt);
                pending_.remove(prompt);
                cancelled.push_back(completed(prompt, true, {}));
            }
        }
        for (const QDBusMessage& signal : cancelled) bus_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        std::vector<QDBusMessage> out;
        {
            std::lock_guard lock(mutex_);
            out = answer(message);
        }
        for (const QDBusMessage& m : out) bus_.send(m);
        return true;
    }

private:
    struct Item {
        QString path;
        Attributes attributes;
        QByteArray value;
    };

    static constexpr const char* kSession = "/org/freedesktop/secrets/session/plain";

    static QString itemPath(int n) { return QStringLiteral("/org/freedesktop/secrets/collection/login/%1").arg(n); }

    static bool matches(const Item& item, const Attributes& wanted) {
        return std::all_of(wanted.keyValueBegin(), wanted.keyValueEnd(),
                           [&](const auto& pair) { return item.attributes.value(pair.first) == pair.second; });
    }

    static QDBusMessage reply(const QDBusMessage& call, const QVariantList& arguments) {
        return call.createReply(arguments);
    }
    static QDBusMessage fail(const QDBusMessage& call, const char* name) {
        return call.createErrorReply(QString::fromLatin1(name), QStringLiteral("refused by the test keyring"));
    }
    static QVariant paths(const Paths& list) { return QVariant::fromValue(list); }
    static QVariant path(const QString& p) { return QVariant::fromValue(QDBusObjectPath(p)); }

    static QDBusMessage completed(const QString& prompt, bool dismissed, const Paths& result) {
        QDBusMessage signal =
            QDBusMessage::createSignal(prompt, QStringLiteral("org.freedesktop.Secret.Prompt"), QStringLiteral("Completed"));
        signal << dismissed << QVariant::fromValue(QDBusVariant(paths(result)));
        return signal;
    }

    // What to send for one call, under the lock.
    std::vector<QDBusMessage> answer(const QDBusMessage& call) {
        const QString iface = call.interface();
        const QString member = call.member();
        const QVariantList args = call.arguments();
        if (member == QStringLiteral("GetAll")) return {reply(call, {QVariantMap()})};
        if (iface == QStringLiteral("org.freedesktop.Secret.Service")) return service(call, member, args);
        if (iface == QStringLiteral("org.freedesktop.Secret.Collection") && member == QStringLiteral("CreateItem")) {
            return {createItem(call, args)};
        }
        if (iface == QStringLiteral("org.freedesktop.Secret.Item") && member == QStringLiteral("Delete")) {
            if (locked_) return {fail(call, "org.freedesktop.Secret.Error.IsLocked")};
            std::erase_if(items_, [&](const Item& item) { return item.path == call.path(); });
            return {reply(call, {path(QStringLiteral("/"))})};
        }
        if (iface == QStringLiteral("org.freedesktop.Secret.Prompt")) return prompt(call, member);
        return {fail(call, "org.freedesktop.DBus.Error.UnknownMethod")};
    }

    std::vector<QDBusMessage> service(const QDBusMessage& call, const QString& member, const QVariantList& args) {
        if (member == QStringLiteral("OpenSession")) {
            // Plain only: libsecret asks for an encrypted session first and falls back.
            if (args.value(0).toString() != QStringLiteral("plain")) return {fail(call, "org.freedesktop.DBus.Error.NotSupported")};
            return {reply(call, {QVariant::fromValue(QDBusVariant(QString())), path(QString::fromLatin1(kSession))})};
        }
        if (member == QStringLiteral("SearchItems")) {
            const auto wanted = qdbus_cast<Attributes>(args.value(0));
            Paths found;
            for (const Item& item : items_) {
                if (matches(item, wanted)) found << QDBusObjectPath(item.path);
            }
            return {reply(call, locked_ ? QVariantList{paths({}), paths(found)} : QVariantList{paths(found), paths({})})};
        }
        if (member == QStringLiteral("Unlock")) {
            const auto objects = qdbus_cast<Paths>(args.value(0));
            if (!locked_) return {reply(call, {paths(objects), path(QStringLiteral("/"))})};
            const QString prompt = QStringLiteral("/org/freedesktop/secrets/prompt/p%1").arg(nextPrompt_++);
            pending_.insert(prompt, objects);
            return {reply(call, {paths({}), path(prompt)})};
        }
        if (member == QStringLiteral("GetSecrets")) {
            const auto wanted = qdbus_cast<Paths>(args.value(0));
            QMap<QDBusObjectPath, WireSecret> secrets;
            for (const Item& item : items_) {
                if (!locked_ && wanted.contains(QDBusObjectPath(item.path))) {
                    ++secretsRead_;
                    secrets.insert(QDBusObjectPath(item.path),
                                   WireSecret{QDBusObjectPath(QString::fromLatin1(kSession)), {}, item.value,
                                              QStringLiteral("text/plain")});
                }
            }
            return {reply(call, {QVariant::fromValue(secrets)})};
        }
        return {fail(call, "org.freedesktop.DBus.Error.UnknownMethod")};
    }

    QDBusMessage createItem(const QDBusMessage& call, const QVariantList& args) {
        if (locked_) return fail(call, "org.freedesktop.Secret.Error.IsLocked");
        const auto properties = qdbus_cast<QVariantMap>(args.value(0));
        const auto attributes = qdbus_cast<Attributes>(properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
        const auto secret = qdbus_cast<WireSecret>(args.value(1));
        auto same = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.attributes == attributes; });
        if (same != items_.end() && args.value(2).toBool()) {
            same->value = secret.value;
            return reply(call, {path(same->path), path(QStringLiteral("/"))});
        }
        items_.push_back(Item{itemPath(nextItem_++), attributes, secret.value});
        return reply(call, {path(items_.back().path), path(QStringLiteral("/"))});
    }

    std::vector<QDBusMessage> prompt(const QDBusMessage& call, const QString& member) {
        const QString shown = call.path();
        if (member == QStringLiteral("Prompt")) {
            ++prompts_;
            up_.insert(shown);
            mostUp_ = std::max(mostUp_, static_cast<int>(up_.size()));
            if (unlockAfter_) {
                const int ms = static_cast<int>(unlockAfter_->count());
                QMetaObject::invokeMethod(this, [this, shown, ms] {
                    QTimer::singleShot(ms, this, [this, shown] { unlockBy(shown); });
                }, Qt::QueuedConnection);
            }
            return {reply(call, {})};
        }
        if (member == QStringLiteral("Dismiss")) {
            ++dismissals_;
            up_.remove(shown);
            const bool open = pending_.remove(shown) > 0;
            std::vector<QDBusMessage> out{reply(call, {})};
            if (open) out.push_back(completed(shown, true, {}));
            return out;
        }
        return {fail(call, "org.freedesktop.DBus.Error.UnknownMethod")};
    }

    // The user unlocked the collection at this prompt.
    void unlockBy(const QString& shown) {
        QDBusMessage signal;
        {
            std::lock_guard lock(mutex_);
            if (!pending_.contains(shown)) return;   // dismissed meanwhile
            up_.remove(shown);
            locked_ = false;
            signal = completed(shown, false, pending_.take(shown));
        }
        bus_.send(signal);
    }

    QDBusConnection bus_;
    std::optional<std::chrono::milliseconds> unlockAfter_;
    bool owned_ = false;
    mutable std::mutex mutex_;
    bool locked_ = true;
    std::vector<Item> items_;
    QMap<QString, Paths> pending_;   // prompts shown and not over, with what each unlocks
    QSet<QString> up_;               // prompts the client asked to show, not yet over
    int nextItem_ = 1;
    int nextPrompt_ = 1;
    int prompts_ = 0;
    int dismissals_ = 0;
    int mostUp_ = 0;
    int secretsRead_ = 0;
};

}  // namespace tess::testing
