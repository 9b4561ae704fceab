#include "ui/design/AccessibleAnnouncement.h"

#include <QObject>
#include <QWidget>

#include "ui/design/Announcer.h"

namespace tess {
namespace {

void sendAccessibilityEvent(QObject& source, QAccessible::Event type, int child = -1) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(&source, type);
    if (child >= 0) event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void AccessibleAnnouncement::alert(QObject& source) {
    if (!QAccessible::isActive()) return;
    sendAccessibilityEvent(source, QAccessible::Alert);
    // Readers on this desktop drop the alert event; they speak a notification shown.
    auto* widget = qobject_cast<QWidget*>(&source);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&source);
    if (widget != nullptr && iface != nullptr) Announcer::say(*widget, iface->text(QAccessible::Name));
}

void AccessibleAnnouncement::nameChanged(QObject& source) { sendAccessibilityEvent(source, QAccessible::NameChanged); }

void AccessibleAnnouncement::stateChanged(QObject& source, QAccessible::State changed, int child) {
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(&source, changed);
    if (child >= 0) event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void AccessibleAnnouncement::focusMoved(QObject& source, int child) {
    sendAccessibilityEvent(source, QAccessible::Focus, child);
}

void AccessibleAnnouncement::dialogShown(QObject& dialog) { sendAccessibilityEvent(dialog, QAccessible::DialogStart); }

void AccessibleAnnouncement::dialogHidden(QObject& dialog) { sendAccessibilityEvent(dialog, QAccessible::DialogEnd); }

}  // namespace tess
