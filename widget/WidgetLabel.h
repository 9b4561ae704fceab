#pragma once

#include "widget/WidgetLook.h"

#include <QLabel>

namespace tess::widget {

// A one-line plain-text label in one of the widget's text styles, cut with "…" when too long, or,
// once told to shrink, drawn in a smaller font instead.
class WidgetLabel : public QLabel {
public:
    WidgetLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    // Fits the whole text by shrinking the font, down to `floorPixelSize`, and never cuts it: a
    // number cut short reads as a smaller one. The label still asks for room at its own size.
    void shrinkToFit(int floorPixelSize);

    const QString& fullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    // The text's size in `font`, with the label's margins.
    QSize textSize(const QFont& font) const;

    QString full_;
    QFont designed_;
    int floorPixelSize_ = 0;  // 0: cut with "…"
};

// A tinted symbol sized to a text style.
QLabel* makeSymbolLabel(const QString& name, int pixelSize, const QColor& tint, QWidget* parent);

}  // namespace tess::widget
