#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "ui/design/AccessibleFace.h"
#include "ui/design/TessColor.h"

namespace tess {

// The sign-in title: the text in the default colour with a band gradient of the accent colour
// drawn inside the letters only; `phase` moves the gradient across, in units of the title's width.
// The letters over their ground and their coverage are drawn once per size, pixel ratio and
// colours. A frame draws the gradient along one row of pixels and lays it through the coverage
// over the letters in a single pass, with Qt's own arithmetic, and only over the letters' rows where
// the band was or now is (beyond it the end colour continues); a phase whose band lies wholly
// outside the title repaints nothing.
class ShimmerTitle : public QWidget, public AccessibleFace {
public:
    // Read as its text; the shimmer is not announced.
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleText() const override { return text_; }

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
    // What the two pictures of the letters are drawn for.
    struct Looks {
        QSize pixels;
        qreal ratio = 1;
        QColor ground;    // transparent without a ground
        QColor letters;
        QColor accent;
        bool operator==(const Looks&) const = default;
    };

    // The pixels the band at `phase` covers, within the widget.
    QRect bandArea(double phase) const;
    void prepare(const Looks& looks);
    // The gradient for the current phase along one row, over the columns of `area`.
    void drawBand(const QRect& area);
    // The frame for the current phase within `pixels` (device pixels; the columns drawBand drew).
    void lay(const QRect& pixels);

    QString text_;
    QFont font_;
    qreal textWidth_;    // measured once: shaping the text again each frame cost more than drawing it
    qreal baselineOffset_;   // the baseline below the widget's middle
    QRectF ink_;         // the letters' bounds, from the text's left edge and the baseline
    std::optional<TessColor> ground_;
    double phase_ = -1.0;
    Looks looks_;
    QImage letters_;     // the letters in their colour over the ground
    QImage coverage_;    // the letters as alpha alone
    QRgb inside_ = 0;    // a pixel the letters cover wholly
    QLinearGradient gradient_;   // its stops, in the looks' accent
    QImage band_;        // the gradient along one row of pixels
    std::vector<QRgb> solid_;    // per pixel column, the band over a pixel the letters cover wholly
    QImage frame_;       // the gradient through the letters over them
    std::vector<std::pair<int, int>> rows_;   // per pixel row, the columns [first, last) the letters touch
};

}  // namespace tess
