#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/design/SymbolPictureCache.h"
#include "ui/design/TessColor.h"

namespace tess {

// One symbol of the icon set at a fixed size, tinted with a palette colour resolved when drawn. Its
// picture is made once per tint and pixel ratio, so drawing it again (a pulse) stays cheap.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    // The side of the symbol's square, in points.
    struct Side {
        qreal points;
    };

    SymbolView(const QString& name, Side side, TessColor tint, QWidget* parent = nullptr);
    // A symbol drawn as for text of `pointSize`: a little taller than the text itself.
    SymbolView(const QString& name, qreal pointSize, TessColor tint, QWidget* parent = nullptr);
    // A symbol as large as the text of `font` (given in pixels or points).
    SymbolView(const QString& name, const QFont& font, TessColor tint, QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    void setTint(TessColor tint);
    // The flat colour behind the symbol, drawn by the symbol itself: a pulsing symbol then repaints
    // alone, not the widgets behind it.
    void setGround(TessColor ground);
    // How opaque the symbol is drawn, 0 to 1.
    void setOpacity(qreal opacity);
    qreal opacity() const { return opacity_; }
    QString symbol() const { return name_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    int side_;
    TessColor tint_;
    qreal opacity_ = 1.0;
    std::optional<TessColor> ground_;
    SymbolPictureCache pictures_;
};

}  // namespace tess
