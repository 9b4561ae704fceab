#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPointF;

namespace tess {

// Caller text laid out as plain text (never markup) in lines of a given width, optionally cut after
// a number of lines with an ellipsis at the end of the last one.
class PlainTextBlock {
public:
    enum class Wrap { words, anywhere };

    PlainTextBlock(const QString& text, const QFont& font, qreal width, int maxLines = 0, Wrap wrap = Wrap::words);

    const QStringList& lines() const { return lines_; }
    qreal height() const;
    qreal widestLine() const;
    // Draws the lines from `topLeft`, each aligned within the block's width.
    void paint(QPainter& painter, const QPointF& topLeft, Qt::Alignment horizontal) const;

private:
    QFont font_;
    qreal width_;
    QStringList lines_;
};

}  // namespace tess
