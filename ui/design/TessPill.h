#pragma once

#include <QString>
#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

// A small tile: "LABEL:" and a value in the caller's colour, with a soft glow below. The value is
// always whole on one line: where the tile is given less than its natural width, the value is
// drawn smaller, down to a floor the tile asks room for. A number broken over two lines reads as
// two numbers.
class TessPill : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 6;
    static constexpr int kHorizontalPadding = 14;
    static constexpr int kVerticalPadding = 10;
    static constexpr qreal kCornerSize = 8;
    static constexpr qreal kOutlineWidth = 0.5;
    static constexpr qreal kShadowRadius = 8;
    static constexpr qreal kShadowOffsetY = 4;
    // The smallest the value is drawn: every 64-bit count fits beside its label in a phone-wide row.
    static constexpr int kValueFloorPixels = 11;

    TessPill(const QString& label, const QString& value, TessColor color, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    void setColor(TessColor color);

    QString label() const { return label_; }
    QString value() const { return value_; }
    // "LABEL:" as shown.
    QString displayedLabel() const { return label_.toUpper() + u':'; }

    static QFont valueFont();
    // The value's font in a tile `width` wide: `valueFont()`, or smaller where that does not fit.
    QFont valueFontAt(int width) const;

    // The tile keeps the height of its natural size whatever size its value is drawn at.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    qreal labelWidth() const;
    qreal valueWidth(int width) const;
    QSize sizeFor(const QFont& valueFont) const;

    QString label_;
    QString value_;
    TessColor color_;
};

}  // namespace tess
