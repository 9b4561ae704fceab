#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/design/TessColor.h"

namespace tess {

// The sign-in title: the text in the default colour with a band gradient of the accent colour
// drawn inside the letters only; `phase` moves the gradient across, in units of the title's width.
// The letters are drawn once per size, pixel ratio and colour; a frame only lays the gradient
// through them where the band was or now is (beyond it the end colour continues), and a phase
// whose band lies wholly outside the title repaints nothing.
class ShimmerTitle : public QWidget {
public:
    static constexpr double kBandWidth = 0.6;

    ShimmerTitle(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // The flat colour behind the title, drawn by the title itself: a frame then repaints the
    // title alone, not the widgets behind it.
    void setGround(TessColor ground);
    void setPhase(double phase);
    double phase() const { return phase_; }
    QString text() const { return text_; }
    QFont font() const { return font_; }
    // Where the text lies across the widget: its left edge and its width, in which `phase` counts.
    qreal textLeft() const;
    qreal textWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The pixels the band at `phase` covers, within the widget.
    QRect bandArea(double phase) const;
    void drawLetters(qreal ratio, const QColor& colour);

    QString text_;
    QFont font_;
    qreal textWidth_;    // measured once: shaping the text again each frame cost more than drawing it
    std::optional<TessColor> ground_;
    double phase_ = -1.0;
    QImage coverage_;    // the letters as alpha, at the device's pixel ratio
    QImage letters_;     // the letters in their colour
    QColor lettersColour_;
    QImage frame_;       // the gradient through the letters, drawn anew each frame
};

}  // namespace tess
