// A screen reader's view of the desktop, as small as the tests need: it reads the accessibility
// registry over the accessibility bus (its address asked of the session bus), finds an
// application's controls by role and name, types into a field and runs a control's action, and
// switches the desktop's accessibility status. One command per run; what it found on stdout.
//
//   apps                          the names of the registered applications, one a line
//   tree APP                      "role<TAB>name" for every object of APP
//   type APP ROLE NAME TEXT       sets the text of that object through its editable text
//   text APP ROLE NAME            prints the object's text
//   press APP ROLE NAME           runs that object's first action (Press, Toggle, ...)
//   status on|off                 sets the desktop's IsEnabled and ScreenReaderEnabled
//   listen                        registers for the events a screen reader follows, says
//                                 "listening", then "text<TAB>TEXT" for every text inserted, until
//                                 it is ended
//   keys                          registers a keystroke listener for every key, as a screen reader
//                                 does, says "listening", then for every key pressed
//                                 "key<TAB>SYMBOL<TAB>CODE<TAB>TEXT" (symbol and code in decimal),
//                                 until it is ended
//
// Exit status: 0 done, 1 not found or refused, 2 no bus.
#include <QCoreApplication>
#include <QObject>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDBusVariant>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kCallLimitMs = 10000;
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kMostDepth = 64;

struct Object {
    QString bus;
    QString path;
};

QDBusMessage call(const QDBusConnection& bus, const Object& object, const QString& interface, const QString& member,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(object.bus, object.path, interface, member);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallLimitMs);
}

std::vector<Object> children(const QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = call(bus, object, kAccessible, QStringLiteral("GetChildren"));
    std::vector<Object> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return found;
    const auto list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Object child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.bus >> path;
        list.endStructure();
        child.path = path.path();
        found.push_back(child);
    }
    list.endArray();
    return found;
}

QString name(const QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = call(bus, object, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
}

QString roleName(const QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = call(bus, object, kAccessible, QStringLiteral("GetRoleName"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).toString();
}

std::optional<Object> application(const QDBusConnection& bus, const QString& wanted) {
    for (const Object& app : children(bus, {kRegistry, kRoot})) {
        if (name(bus, app) == wanted) return app;
    }
    return std::nullopt;
}

// Every object under `object`, depth first, until `visit` says stop.
bool walk(const QDBusConnection& bus, const Object& object, const std::function<bool(const Object&)>& visit, int depth = 0) {
    if (depth > kMostDepth) return true;
    for (const Object& child : children(bus, object)) {
        if (!visit(child) || !walk(bus, child, visit, depth + 1)) return false;
    }
    return true;
}

std::optional<Object> find(const QDBusConnection& bus, const QString& app, const QString& role, const QString& wanted) {
    const auto root = application(bus, app);
    if (!root) return std::nullopt;
    std::optional<Object> found;
    walk(bus, *root, [&](const Object& object) {
        if (roleName(bus, object) == role && name(bus, object) == wanted) found = object;
        return !found;
    });
    return found;
}

bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && (reply.arguments().isEmpty() || reply.arguments().at(0).toBool());
}

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The kinds of event a screen reader registers for as it starts.
const QStringList kEvents = {
    QStringLiteral("object:text-changed:insert"), QStringLiteral("object:text-changed:delete"),
    QStringLiteral("object:text-caret-moved"), QStringLiteral("object:text-selection-changed"),
    QStringLiteral("object:text-attributes-changed"), QStringLiteral("object:state-changed:focused"),
    QStringLiteral("object:state-changed:checked"), QStringLiteral("object:state-changed:pressed"),
    QStringLiteral("object:state-changed:selected"), QStringLiteral("object:state-changed:expanded"),
    QStringLiteral("object:state-changed:showing"), QStringLiteral("object:state-changed:sensitive"),
    QStringLiteral("object:state-changed:busy"), QStringLiteral("object:state-changed:indeterminate"),
    QStringLiteral("object:state-changed:invalid-entry"), QStringLiteral("object:state-changed:active"),
    QStringLiteral("object:children-changed"), QStringLiteral("object:property-change:accessible-name"),
    QStringLiteral("object:property-change:accessible-description"), QStringLiteral("object:property-change:accessible-value"),
    QStringLiteral("object:active-descendant-changed"), QStringLiteral("object:selection-changed"),
    QStringLiteral("object:value-changed"), QStringLiteral("object:announcement"), QStringLiteral("object:column-reordered"),
    QStringLiteral("object:row-reordered"), QStringLiteral("window:activate"), QStringLiteral("window:deactivate"),
    QStringLiteral("window:create"), QStringLiteral("window:destroy"), QStringLiteral("document:load-complete"),
    QStringLiteral("focus:"),
};

// Says every text inserted anywhere, as its event comes.
class TextListener : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void changed(const QDBusMessage& event) {
        const QVariantList arguments = event.arguments();
        if (arguments.size() < 4 || arguments.at(0).toString() != QStringLiteral("insert")) return;
        say(QStringLiteral("text\t") + arguments.at(3).value<QDBusVariant>().variant().toString());
    }
};

int listen(QDBusConnection bus) {
    static TextListener listener;
    if (!bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("TextChanged"), &listener,
                     SLOT(changed(QDBusMessage)))) {
        return 2;
    }
    const Object registry{kRegistry, QStringLiteral("/org/a11y/atspi/registry")};
    for (const QString& event : kEvents) {
        const QDBusMessage reply = call(bus, registry, QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"), {event});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            say(QStringLiteral("refused\t") + event + QLatin1Char('\t') + reply.errorMessage());
            return 1;
        }
    }
    say(QStringLiteral("listening"));
    return QCoreApplication::exec();
}

// A key of a listener's key set, and how it is told of keys: as the registry's interface has them.
struct KeyDefinition {
    int code = 0;
    int symbol = 0;
    QString text;
    int flags = 0;
};
struct ListenerMode {
    bool synchronous = false;
    bool preemptive = false;
    bool global = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const KeyDefinition& key) {
    argument.beginStructure();
    argument << key.code << key.symbol << key.text << key.flags;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, KeyDefinition& key) {
    argument.beginStructure();
    argument >> key.code >> key.symbol >> key.text >> key.flags;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const ListenerMode& mode) {
    argument.beginStructure();
    argument << mode.synchronous << mode.preemptive << mode.global;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, ListenerMode& mode) {
    argument.beginStructure();
    argument >> mode.synchronous >> mode.preemptive >> mode.global;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(KeyDefinition)
Q_DECLARE_METATYPE(ListenerMode)

namespace {

const QString kKeysPath = QStringLiteral("/org/tessarin/reader/keys");

// Says every key the registry passes on, and lets each go on to its application.
class KeyListener : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("NotifyEvent") || message.arguments().isEmpty()) return false;
        const auto event = message.arguments().at(0).value<QDBusArgument>();
        uint type = 0;
        int symbol = 0;
        int code = 0;
        int modifiers = 0;
        int time = 0;
        QString text;
        bool isText = false;
        event.beginStructure();
        event >> type >> symbol >> code >> modifiers >> time >> text >> isText;
        event.endStructure();
        if (type == 0) say(QStringLiteral("key\t%1\t%2\t%3").arg(symbol).arg(code).arg(text));
        if (!message.isReplyRequired()) return true;
        return connection.send(message.createReply(QVariantList{false}));
    }
};

int listenForKeys(QDBusConnection bus) {
    qDBusRegisterMetaType<KeyDefinition>();
    qDBusRegisterMetaType<QList<KeyDefinition>>();
    qDBusRegisterMetaType<ListenerMode>();
    static KeyListener listener;
    if (!bus.registerVirtualObject(kKeysPath, &listener)) return 2;
    const Object controller{kRegistry, QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller")};
    // The registry passes a key to a listener whose modifiers are the key's: every set of them.
    constexpr uint kModifierSets = 256;
    constexpr uint kPressesAndReleases = 0x3;
    for (uint modifiers = 0; modifiers < kModifierSets; ++modifiers) {
        const QDBusMessage reply = call(bus, controller, QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                        QStringLiteral("RegisterKeystrokeListener"),
                                        {QVariant::fromValue(QDBusObjectPath(kKeysPath)), QVariant::fromValue(QList<KeyDefinition>{}),
                                         modifiers, kPressesAndReleases, QVariant::fromValue(ListenerMode{})});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            say(QStringLiteral("refused\t") + reply.errorMessage());
            return 1;
        }
    }
    say(QStringLiteral("listening"));
    return QCoreApplication::exec();
}

int setStatus(bool on) {
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return 2;
    for (const QString& property : {QStringLiteral("IsEnabled"), QStringLiteral("ScreenReaderEnabled")}) {
        const QDBusMessage reply = call(session, {QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")}, kProperties,
                                        QStringLiteral("Set"),
                                        {QStringLiteral("org.a11y.Status"), property, QVariant::fromValue(QDBusVariant(on))});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            say(reply.errorMessage());
            return 1;
        }
    }
    return 0;
}

std::optional<QDBusConnection> accessibilityBus() {
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return std::nullopt;
    const QDBusMessage reply = call(session, {QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")},
                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(reply.arguments().at(0).toString(), QStringLiteral("reader"));
    if (!bus.isConnected()) return std::nullopt;
    return bus;
}

int run(const QStringList& words) {
    if (words.size() == 2 && words[0] == QStringLiteral("status")) return setStatus(words[1] == QStringLiteral("on"));
    const auto bus = accessibilityBus();
    if (!bus) return 2;
    if (words.size() == 1 && words[0] == QStringLiteral("listen")) return listen(*bus);
    if (words.size() == 1 && words[0] == QStringLiteral("keys")) return listenForKeys(*bus);
    if (words.size() == 1 && words[0] == QStringLiteral("apps")) {
        for (const Object& app : children(*bus, {kRegistry, kRoot})) say(name(*bus, app));
        return 0;
    }
    if (words.size() == 2 && words[0] == QStringLiteral("tree")) {
        const auto root = application(*bus, words[1]);
        if (!root) return 1;
        walk(*bus, *root, [&](const Object& object) {
            say(roleName(*bus, object) + QLatin1Char('\t') + name(*bus, object));
            return true;
        });
        return 0;
    }
    if (words.size() < 4) return 1;
    const auto object = find(*bus, words[1], words[2], words[3]);
    if (!object) return 1;
    if (words[0] == QStringLiteral("type") && words.size() == 5) {
        return succeeded(call(*bus, *object, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), {words[4]})) ? 0 : 1;
    }
    if (words[0] == QStringLiteral("text")) {
        const QDBusMessage reply = call(*bus, *object, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 1;
        say(reply.arguments().at(0).toString());
        return 0;
    }
    if (words[0] == QStringLiteral("press")) {
        return succeeded(call(*bus, *object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0})) ? 0 : 1;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    return run(words);
}

#include "AtspiReader.moc"
