#include "ui/design/AccessibleAnnouncement.h"

#include <QObject>

namespace tess {
namespace {

void sendAccessibilityEvent(QObject& source, QAccessible::Event type, int child = -1) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(&source, type);
    if (child >= 0) event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void AccessibleAnnouncement::alert(QObject& source) { sendAccessibilityEvent(source, QAccessible::Alert); }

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
