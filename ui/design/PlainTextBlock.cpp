#include "ui/design/PlainTextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

constexpr qsizetype kWindow = 2048;

bool isLineBreak(QChar c) { return c == u'\n' || c == QChar::LineSeparator; }

// The text of a line as drawn: its trailing blanks and line break removed.
QString lineText(const QString& plain, qsizetype start, qsizetype length) {
    QString line = plain.mid(start, length);
    while (!line.isEmpty() && (line.back().isSpace() || isLineBreak(line.back()))) line.chop(1);
    return line;
}

}  // namespace

PlainTextBlock::PlainTextBlock(const QString& text, const QFont& font, qreal width, int maxLines, Wrap wrap,
                               qsizetype budget)
    : font_(font), width_(std::max<qreal>(1, width)) {
    Progress progress;
    // Shared, not copied: a long text is read a window at a time, never all at once.
    progress.plain = text;
    progress.option.setWrapMode(wrap == Wrap::words ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    progress.maxLines = maxLines;
    progress.fullWindow = progress.plain.size() <= kWholeLayoutLimit ? progress.plain.size() : kWindow;
    progress.window = progress.fullWindow;
    progress_ = std::move(progress);
    layOutMore(budget);
}

void PlainTextBlock::layOutMore(qsizetype budget) {
    if (!progress_) return;
    const qsizetype from = progress_->next;
    while (layOutWindow() && progress_->next - from < budget) {
    }
}

// Lays out one window of the text; false once all of it is laid out. A line that reaches the
// window's end may depend on what lies past it: it is laid out again in the next window. Each
// window starts at the line in front of it, so that where a line may break sees what precedes.
bool PlainTextBlock::layOutWindow() {
    Progress& p = *progress_;
    const QString& plain = p.plain;
    if (p.next >= plain.size()) return finish();
    const qsizetype end = std::min(plain.size(), p.next + p.window);
    // Line separators of any kind start a new line; nothing else in the text has a meaning.
    QString window = plain.mid(p.context, end - p.context);
    window.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(window, font_);
    layout.setTextOption(p.option);
    layout.beginLayout();
    qsizetype taken = 0;
    bool inStep = true;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width_);
        const qsizetype start = p.context + line.textStart();
        const qsizetype length = line.textLength();
        if (start < p.next) continue;  // the line in front
        if (start >= plain.size() || (end < plain.size() && start + length >= end)) break;
        if (start > p.next || length == 0) {
            inStep = false;
            break;
        }
        // With a line limit, a line past it tells that the text is cut.
        if (p.maxLines > 0 && lines_.size() == p.maxLines) {
            layout.endLayout();
            return cut();
        }
        lines_ << lineText(plain, start, length);
        p.lastStart = start;
        p.next = start + length;
        ++taken;
    }
    layout.endLayout();
    if (!inStep && p.context < p.next) {
        p.context = p.next;  // the line in front broke otherwise this time: go on without it
    } else if (taken == 0) {
        if (!inStep || end == plain.size()) return finish();  // nothing more can be laid out
        p.window *= 2;                                         // a line longer than the window
    } else {
        p.context = p.lastStart;
        p.window = p.fullWindow;
    }
    return p.next < plain.size() || finish();
}

bool PlainTextBlock::finish() {
    Progress& p = *progress_;
    // A line break at the very end starts one more, empty line; so does an empty text.
    if (p.plain.isEmpty() || isLineBreak(p.plain.back())) {
        if (p.maxLines > 0 && lines_.size() == p.maxLines) return cut();
        lines_ << QString();
    }
    reached_ = p.plain.size();
    progress_.reset();
    return false;
}

bool PlainTextBlock::cut() {
    Progress& p = *progress_;
    // No more than a line's worth of the rest is ever shown, so no more of it is read.
    QString rest = p.plain.mid(p.lastStart, kWholeLayoutLimit);
    rest.replace(u'\n', u' ').replace(QChar::LineSeparator, u' ');
    rest = rest.trimmed();
    QString line = QFontMetricsF(font_).elidedText(rest + QChar(0x2026), Qt::ElideRight, width_);
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    lines_.back() = line;
    reached_ = p.next;
    progress_.reset();
    return false;
}

qreal PlainTextBlock::height() const {
    auto lines = static_cast<qreal>(lines_.size());
    if (progress_) {
        // The rest of the text in the proportion of lines to characters so far.
        const auto done = static_cast<qreal>(std::max<qsizetype>(progress_->next, 1));
        lines += std::ceil(static_cast<qreal>(progress_->plain.size() - progress_->next) * std::max<qreal>(lines, 1) / done);
        if (progress_->maxLines > 0) lines = std::min(lines, static_cast<qreal>(progress_->maxLines));
    }
    const QFontMetricsF metrics(font_);
    qreal overhang = 0;
    if (!progress_ && !lines_.isEmpty()) {
        // Room for what the last line draws below its row: some fonts put the underscore under
        // their descent. Each line is centred in a row of the line spacing, as paint() draws it.
        const qreal baseline = (metrics.lineSpacing() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        const qreal inkBottom = baseline + metrics.tightBoundingRect(lines_.back()).bottom();
        overhang = std::max<qreal>(0, std::ceil(inkBottom - metrics.lineSpacing()));
    }
    return metrics.lineSpacing() * lines + overhang;
}

qreal PlainTextBlock::widestLine() const {
    const QFontMetricsF metrics(font_);
    qreal widest = 0;
    for (const QString& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::min(widest, width_);
}

void PlainTextBlock::paint(QPainter& painter, const QPointF& topLeft, Qt::Alignment horizontal,
                           const QRectF& visible) const {
    const qreal spacing = QFontMetricsF(font_).lineSpacing();
    qsizetype first = 0;
    qsizetype last = lines_.size();
    if (!visible.isNull()) {
        const auto row = [&](qreal y) { return static_cast<qsizetype>(std::floor((y - topLeft.y()) / spacing)); };
        first = std::clamp<qsizetype>(row(visible.top()) - 1, 0, last);
        last = std::clamp<qsizetype>(row(visible.bottom()) + 2, first, last);
    }
    painter.save();
    painter.setFont(font_);
    for (qsizetype i = first; i < last; ++i) {
        const QRectF row(topLeft.x(), topLeft.y() + spacing * static_cast<qreal>(i), width_, spacing);
        // drawText with a rectangle and flags treats the text as plain characters. Not clipped to
        // the row: what a glyph draws below the descent stays, as height() leaves room for it.
        painter.drawText(row, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip),
                         lines_[i]);
    }
    painter.restore();
}

qreal PlainTextBlock::unwrappedWidth(const QString& text, const QFont& font, qreal bound) {
    const QFontMetricsF metrics(font);
    const auto isBreak = [](QChar c) { return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; };
    // Glyphs are wider than a pixel: the first part of a long line tells that it reaches the bound,
    // and no more of it is read.
    const auto part = static_cast<qsizetype>(bound) + 1;
    qreal widest = 0;
    for (auto start = text.begin(); widest < bound;) {
        const auto measured = start + std::min<qsizetype>(part, text.end() - start);
        auto end = std::find_if(start, measured, isBreak);
        QString line(start, end - start);
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest >= bound) break;
        if (end == measured) end = std::find_if(measured, text.end(), isBreak);
        if (end == text.end()) break;
        start = end + 1;
    }
    return std::min(widest, bound);
}

}  // namespace tess
