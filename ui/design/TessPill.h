#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

// A small tile: "LABEL:" and a value in the caller's colour, with a soft glow below. Where the
// tile is given less than its one-line width, the value wraps over more lines instead of
// spilling out of its place.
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

    TessPill(const QString& label, const QString& value, TessColor color, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    void setColor(TessColor color);

    QString label() const { return label_; }
    QString value() const { return value_; }
    // "LABEL:" as shown.
    QString displayedLabel() const { return label_.toUpper() + u':'; }

    static QFont valueFont();

    // The value's lines at a width of the whole tile.
    QStringList valueLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    qreal labelWidth() const;
    qreal valueWidth(int width) const;

    QString label_;
    QString value_;
    TessColor color_;
};

}  // namespace tess
