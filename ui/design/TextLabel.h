#pragma once
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/design/PlainTextBlock.h"
#include "ui/design/TessColor.h"
#include "ui/design/TextLayouts.h"

namespace tess {

// Text of the screens: always plain text (data from outside is never read as markup), wrapped
// to the width or kept to its own lines, optionally cut with "…" after a number of lines, in a
// palette colour resolved each time it is drawn.
class TextLabel : public QWidget {
    Q_OBJECT
public:
    TextLabel(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment = Qt::AlignLeft,
              int maxLines = 0, PlainTextBlock::Wrap wrap = PlainTextBlock::Wrap::words, QWidget* parent = nullptr);

    // A label whose lines break only where the text breaks them, placed like a caption beside others.
    static TextLabel* unwrapped(const QString& text, const QFont& font, TessColor color,
                                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return layouts_.text(); }
    // Whatever the text holds, it is shown as it is.
    Qt::TextFormat textFormat() const { return Qt::PlainText; }
    void setColor(TessColor color);
    const TessColor& color() const { return color_; }
    // The colour's opacity multiplied by `opacity`.
    void setOpacity(qreal opacity);
    // Horizontal placement of each line; a vertical flag places the text in a taller label.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    // Off: lines break only where the text breaks them, and the label asks for their whole width.
    void setWordWrap(bool on);
    bool wordWrap() const { return wordWrap_; }
    // Keeps the text on one line, cut with "…" where it does not fit; the label takes any width.
    void setSingleLine();
    bool isSingleLine() const { return maxLines_ == 1; }
    // The lines drawn at the current width.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How many times a layout of the text was begun. Layouts are kept: a size query or a paint at a
    // width already asked for begins none, until the text or the way it wraps changes.
    int layoutCount() const { return layouts_.layoutCount(); }
    // How many characters were laid out, over every layout begun.
    long long charactersLaidOut() const { return layouts_.charactersLaidOut(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The layout drawn at `width`.
    PlainTextBlock& block(qreal width) const;
    qreal blockWidth(qreal width) const;
    qreal naturalWidth(qreal bound) const;
    void layOutMore();

    TessColor color_;
    qreal opacity_ = 1;
    Qt::Alignment alignment_;
    int maxLines_;
    bool wordWrap_ = true;

    // A long text is laid out a part at a time, between other events, at the width it is drawn at;
    // until then its height is estimated.
    mutable TextLayouts layouts_;
    bool layingOut_ = false;
};

}  // namespace tess
