#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include "ui/design/RowListView.h"

// What a user does to a painted row list and to the question it asks.
namespace tess::testing {

// A click in the middle of a row, as the mouse makes it.
inline void clickRow(RowListView& list, int row) {
    const QPoint at = list.rowRect(row).center();
    const QPointF global = list.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QApplication::sendEvent(list.viewport(), &release);
}

inline void pressKeyOnRow(RowListView& list, int row, Qt::Key key) {
    list.setCurrentRow(row);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&list, &press);
}

inline QAbstractButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace tess::testing
