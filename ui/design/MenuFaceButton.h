#pragma once
#include <QString>

#include "ui/design/TapTarget.h"

class QMenu;

namespace tess {

// The face of a pull-down menu: the current choice and a chevron on a rounded fill, 36 points high.
class MenuFaceButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;
    static constexpr qreal kCornerRadius = 8;

    MenuFaceButton(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    QAccessible::Role accessibleRole() const override { return QAccessible::ButtonMenu; }
    // Opens `menu` below the face. Opened from the keyboard or by an assistive tool, the entry
    // titled as the face (the current choice) is marked, so the arrows move on from it rather than
    // from the top; a click marks none.
    void popUp(QMenu& menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    bool clicked_ = false;
};

}  // namespace tess
