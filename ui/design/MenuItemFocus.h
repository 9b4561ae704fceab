#pragma once

#include <QObject>

namespace tess {

// While it lives, a menu that opens has its first item focused, as a menu opened from the keyboard
// or by an assistive tool starts (one opened by the mouse starts with none). Made on the stack
// around the call that opens the menu, which may run the menu's own loop.
class MenuItemFocus : public QObject {
    Q_OBJECT
public:
    MenuItemFocus();
    ~MenuItemFocus() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tess
