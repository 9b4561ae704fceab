#pragma once
#include <QString>
#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

// One symbol of our icon set in a palette colour, `size` points square.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, TessColor color, qreal size, QWidget* parent = nullptr);

    void setSymbol(const QString& name, TessColor color);
    QString symbol() const { return name_; }
    const TessColor& color() const { return color_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    TessColor color_;
    qreal size_;
};

}  // namespace tess
