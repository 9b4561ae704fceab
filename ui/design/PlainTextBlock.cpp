#include "ui/design/PlainTextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace tess {

PlainTextBlock::PlainTextBlock(const QString& text, const QFont& font, qreal width, int maxLines, Wrap wrap)
    : font_(font), width_(std::max<qreal>(1, width)) {
    // Line separators of any kind start a new line; nothing else in the text has a meaning.
    QString plain = text;
    plain.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(plain, font_);
    QTextOption option;
    option.setWrapMode(wrap == Wrap::words ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> spans;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width_);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const bool cut = maxLines > 0 && spans.size() > maxLines;
    const qsizetype count = cut ? maxLines : spans.size();
    for (qsizetype i = 0; i < count; ++i) {
        QString line = plain.mid(spans[i].first, spans[i].second);
        if (cut && i == count - 1) {
            line = QFontMetricsF(font_).elidedText(plain.mid(spans[i].first).replace(QChar::LineSeparator, u' ').trimmed() +
                                                       QChar(0x2026),
                                                   Qt::ElideRight, width_);
        }
        while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator)) line.chop(1);
        lines_ << line;
    }
}

qreal PlainTextBlock::height() const { return QFontMetricsF(font_).lineSpacing() * static_cast<qreal>(lines_.size()); }

qreal PlainTextBlock::widestLine() const {
    const QFontMetricsF metrics(font_);
    qreal widest = 0;
    for (const QString& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::min(widest, width_);
}

void PlainTextBlock::paint(QPainter& painter, const QPointF& topLeft, Qt::Alignment horizontal) const {
    const QFontMetricsF metrics(font_);
    painter.save();
    painter.setFont(font_);
    qreal y = topLeft.y();
    for (const QString& line : lines_) {
        const QRectF row(topLeft.x(), y, width_, metrics.lineSpacing());
        // drawText with a rectangle and flags treats the text as plain characters.
        painter.drawText(row, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

}  // namespace tess
