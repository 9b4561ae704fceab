#include "ui/accessibility/SecretKeyFocus.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWindow>

#include <utility>

#include "core/platform/bus/SecretKeyEvents.h"

namespace tess {

SecretKeyFocus::SecretKeyFocus(std::shared_ptr<SecretKeyEvents> keys) : keys_(std::move(keys)) {
    // At once as the focus moves: the next key is sent before the loop is idle again.
    connect(qApp, &QApplication::focusChanged, this, [this] { tell(); });
    // And whenever the loop is idle, for a field that hides its text or shows it meanwhile.
    if (auto* loop = QAbstractEventDispatcher::instance()) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            tell();
            keys_->loopIdle();
        });
    }
    qApp->installEventFilter(this);
    tell();
}

SecretKeyFocus::~SecretKeyFocus() { qApp->removeEventFilter(this); }

bool SecretKeyFocus::eventFilter(QObject* watched, QEvent* event) {
    // The bridge hands a key it held to its window as a posted event of the app's own.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && !event->spontaneous() && watched->isWindowType()) keys_->keyDelivered();
    return false;
}

void SecretKeyFocus::tell() {
    const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    keys_->setFocusSecret(field != nullptr && field->echoMode() != QLineEdit::Normal);
}

}  // namespace tess
