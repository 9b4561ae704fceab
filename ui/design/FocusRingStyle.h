#pragma once

#include <QProxyStyle>

namespace tess {

// Qt's own push buttons and combo boxes (a message box's buttons, the share dialog's, a picker)
// drawn with the focus ring of our controls instead of the style's faint focus border: the same
// 2-point accent ring inside the outline, shown only while a key the user pressed holds the focus
// there (KeyboardIntent). Every such control of the program takes this style as it is first
// polished, once our controls have started the watch of the keys.
class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives the ring to `widget` if it is such a control and has no style of its own.
    static void adopt(QWidget& widget);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    FocusRingStyle();
    static FocusRingStyle* shared();
};

}  // namespace tess
