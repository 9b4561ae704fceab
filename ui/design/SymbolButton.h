#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A button that is just a system symbol in a tint (resolved when drawn), optionally with a soft
// shadow; a margin around the symbol keeps it clear of the focus ring.
class SymbolButton : public TapTarget {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, TessColor tint, qreal symbolSize, std::function<void()> action,
                 QWidget* parent = nullptr);

    void setShadow(const QColor& color, qreal blurRadius);
    void setSymbol(const QString& symbol);
    void setTint(TessColor tint);
    QString symbol() const { return symbol_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    TessColor tint_;
    qreal symbolSize_;
};

}  // namespace tess
