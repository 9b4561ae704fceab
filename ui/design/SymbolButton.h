#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

// A button that is just a system symbol in a tint, optionally with a soft shadow.
class SymbolButton : public TapTarget {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, const QColor& tint, qreal symbolSize, std::function<void()> action,
                 QWidget* parent = nullptr);

    void setShadow(const QColor& color, qreal blurRadius);
    QString symbol() const { return symbol_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor tint_;
    qreal symbolSize_;
};

}  // namespace tess
