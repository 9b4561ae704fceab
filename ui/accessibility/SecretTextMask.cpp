#include "ui/accessibility/SecretTextMask.h"

#include <QLineEdit>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <memory>

#include "ui/accessibility/FocusRepeats.h"

namespace tess {
namespace {

// Qt's update handler is one function for the whole program, with no room for state of its own:
// what the mask passes events on to has to be kept beside it.
QAccessible::UpdateHandler& behind() {
    static QAccessible::UpdateHandler next = nullptr;
    return next;
}

bool isSecret(QAccessibleInterface* field) {
    if (field == nullptr) return false;
    if (field->state().passwordEdit) return true;
    const auto* edit = qobject_cast<const QLineEdit*>(field->object());
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

// One "•" per character, so every offset the event and the field's interface give still agrees.
QString masked(const QString& text) { return QString(text.size(), QChar(0x2022)); }

std::unique_ptr<QAccessibleTextCursorEvent> maskedCopy(QAccessibleEvent& event) {
    const QAccessible::Event type = event.type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated) {
        return nullptr;
    }
    QAccessibleInterface* field = event.accessibleInterface();
    if (!isSecret(field)) return nullptr;
    std::unique_ptr<QAccessibleTextCursorEvent> copy;
    if (type == QAccessible::TextInserted) {
        const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(event);
        copy = std::make_unique<QAccessibleTextInsertEvent>(field, inserted.changePosition(),
                                                            masked(inserted.textInserted()));
    } else if (type == QAccessible::TextRemoved) {
        const auto& removed = static_cast<const QAccessibleTextRemoveEvent&>(event);
        copy = std::make_unique<QAccessibleTextRemoveEvent>(field, removed.changePosition(),
                                                            masked(removed.textRemoved()));
    } else {
        const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(event);
        copy = std::make_unique<QAccessibleTextUpdateEvent>(field, updated.changePosition(),
                                                            masked(updated.textRemoved()),
                                                            masked(updated.textInserted()));
    }
    copy->setCursorPosition(static_cast<const QAccessibleTextCursorEvent&>(event).cursorPosition());
    return copy;
}

// Where Qt itself sends an event while no handler is installed: the bridge, while it is on.
void passOn(QAccessibleEvent* event) {
    if (const QAccessible::UpdateHandler next = behind()) {
        next(event);
        return;
    }
    if (!QAccessible::isActive()) return;
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    if (QPlatformAccessibility* bridge = platform ? platform->accessibility() : nullptr) {
        bridge->notifyAccessibilityUpdate(event);
    }
}

void mask(QAccessibleEvent* event) {
    if (FocusRepeats::drops(*event)) return;
    if (const auto copy = maskedCopy(*event)) {
        passOn(copy.get());
        return;
    }
    passOn(event);
}

}  // namespace

void SecretTextMask::install() {
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&mask);
    if (previous != &mask) behind() = previous;
}

bool SecretTextMask::isInFront() {
    // Qt tells which handler is in front only by replacing it.
    const QAccessible::UpdateHandler front = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(front);
    return front == &mask;
}

QAccessible::UpdateHandler SecretTextMask::setBehind(QAccessible::UpdateHandler next) {
    const QAccessible::UpdateHandler previous = behind();
    behind() = next;
    return previous;
}

}  // namespace tess
