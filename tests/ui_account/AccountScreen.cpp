#include "tests/ui_account/AccountScreen.h"

#include <QApplication>
#include <QKeyEvent>

namespace tess::testing {

void pressReturn(QWidget* editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &release);
    QApplication::processEvents();
}

}  // namespace tess::testing
