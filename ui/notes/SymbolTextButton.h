#pragma once
#include <QFont>
#include <QString>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A full-width button 48 points high whose face is a symbol and a text side by side, on a
// rounded fill (radius 10) without outline.
class SymbolTextButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr qreal kCornerRadius = 10;

    SymbolTextButton(const QString& symbol, const QString& text, const QFont& font, TessColor foreground,
                     TessColor fill, std::function<void()> action, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QString symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString text_;
    QFont font_;
    TessColor foreground_;
    TessColor fill_;
};

}  // namespace tess
