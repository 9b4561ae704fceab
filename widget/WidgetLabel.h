#pragma once

#include "widget/WidgetLook.h"

#include <QLabel>

namespace tess::widget {

// A one-line plain-text label in one of the widget's text styles, cut with "…" when too long.
class WidgetLabel : public QLabel {
public:
    WidgetLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

// A tinted symbol sized to a text style.
QLabel* makeSymbolLabel(const QString& name, int pixelSize, const QColor& tint, QWidget* parent);

}  // namespace tess::widget
