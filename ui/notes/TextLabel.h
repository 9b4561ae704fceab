#pragma once
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/design/PlainTextBlock.h"
#include "ui/design/TessColor.h"

namespace tess {

// Text of the notes screens: always plain text, wrapped to the width, optionally cut after a number
// of lines, in a palette colour resolved each time it is drawn.
class TextLabel : public QWidget {
    Q_OBJECT
public:
    TextLabel(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment = Qt::AlignLeft,
              int maxLines = 0, PlainTextBlock::Wrap wrap = PlainTextBlock::Wrap::words, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(TessColor color);
    QString text() const { return text_; }
    // The lines drawn at the current width.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlainTextBlock block(qreal width) const;

    QString text_;
    QFont font_;
    TessColor color_;
    Qt::Alignment alignment_;
    int maxLines_;
    PlainTextBlock::Wrap wrap_;
};

}  // namespace tess
