#include "ui/design/InterfaceStyleSource.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "ui/design/TessPalette.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

const char* const kForcedStyleProperty = "tessInterfaceStyle";
const char* const kLookPaletteProperty = "tessLookPalette";
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// Portal replies wrap the value in one or two variants depending on the portal's version.
QVariant unwrap(QVariant value) {
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>(); ++depth) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

InterfaceStyleSource& InterfaceStyleSource::shared() {
    static QPointer<InterfaceStyleSource> instance;
    if (!instance) {
        instance = new InterfaceStyleSource(QCoreApplication::instance());
        // Windows shown before the source started (it starts when a colour is first asked for,
        // often while painting) get their palettes once the event loop is back.
        QMetaObject::invokeMethod(instance, [] {
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
                for (QWidget* window : QApplication::topLevelWidgets()) followLook(window);
            }
        }, Qt::QueuedConnection);
    }
    return *instance;
}

InterfaceStyleSource::InterfaceStyleSource(QObject* parent) : QObject(parent) {
    current_ = styleFromPalette(QGuiApplication::palette());
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    askPortal();
}

// The palette decides until the portal answers, if it ever does: neither reaching the bus nor
// a question waits on the main thread.
void InterfaceStyleSource::askPortal() {
    SessionBus::whenKnown(this, [this](bool connected) {
        if (!connected) return;
        // QtDBus matches the slot's parameters by their types' names, known once registered.
        qRegisterMetaType<QDBusVariant>();
        // From any sender: naming the portal would make QtDBus look its owner up while we wait.
        QDBusConnection::sessionBus().connect(QString(), kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"),
                                              this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        portalSettingChanged(kAppearanceGroup, kColorSchemeKey, QDBusVariant());   // the first reading
    });
}

// Asks the portal itself rather than trusting the signal's value: anyone on the bus can send it.
void InterfaceStyleSource::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant&) {
    if (group != kAppearanceGroup || key != kColorSchemeKey) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, SessionBus::kCallLimitMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError()) {
            portalStyle_ = styleFromPortalValue(reply.value());
            recompute();
        }
        w->deleteLater();
    });
}

bool InterfaceStyleSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) recompute();
    // Before the window's first paint.
    if (event->type() == QEvent::Show && watched->isWidgetType()) followLook(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

void InterfaceStyleSource::recompute() {
    const InterfaceStyle next = portalStyle_.value_or(styleFromPalette(QGuiApplication::palette()));
    if (next == current_) return;
    current_ = next;
    // Colours resolve when drawn, so a repaint is all a change needs.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* widget : QApplication::allWidgets()) widget->update();
        for (QWidget* window : QApplication::topLevelWidgets()) followLook(window);
    }
    emit styleChanged(current_);
}

InterfaceStyle InterfaceStyleSource::styleFor(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        // Colours resolve on every paint: the widget's own property names are checked first, as
        // property() would look the name up through every class of the widget before them.
        if (!w->dynamicPropertyNames().contains(kForcedStyleProperty)) continue;
        const QVariant forced = w->property(kForcedStyleProperty);
        if (forced.isValid()) return static_cast<InterfaceStyle>(forced.toInt());
    }
    // Without a GUI application there is no desktop to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return InterfaceStyle::unspecified;
    return shared().current();
}

void InterfaceStyleSource::forceStyle(QWidget* widget, InterfaceStyle style) {
    // The source watches windows showing from now on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) shared();
    widget->setProperty(kForcedStyleProperty, static_cast<int>(style));
    widget->update();
    followLook(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->update();
        followLook(child);
    }
}

void InterfaceStyleSource::followLook(QWidget* widget) {
    // Windows do not inherit their parent's palette; the rest inherit it from their window or
    // from the widget that forces their look.
    if (!widget->isWindow() && !widget->property(kForcedStyleProperty).isValid()) return;
    // A palette the widget's own code chose stays.
    if (widget->testAttribute(Qt::WA_SetPalette) && !widget->property(kLookPaletteProperty).toBool()) return;
    const QPalette palette = TessPalette::of(styleFor(widget));
    if (widget->palette() != palette) widget->setPalette(palette);
    widget->setProperty(kLookPaletteProperty, true);
}

std::optional<InterfaceStyle> InterfaceStyleSource::styleFromPortalValue(const QVariant& value) {
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok) return std::nullopt;
    if (scheme == 1) return InterfaceStyle::dark;
    if (scheme == 2) return InterfaceStyle::light;
    return std::nullopt;
}

InterfaceStyle InterfaceStyleSource::styleFromPalette(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? InterfaceStyle::dark
                                                                               : InterfaceStyle::light;
}

}  // namespace tess
