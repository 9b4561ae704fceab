#include "ui/streams/StreamLogView.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/design/FlatScrollBar.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/SystemColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kWaitingOpacity = 0.5;
constexpr qreal kMarkerOpacity = 0.4;
constexpr qreal kInset = 16;

QTextCharFormat green(qreal opacity) {
    QColor color = SystemColors::green();
    color.setAlphaF(opacity);
    QTextCharFormat format;
    format.setForeground(color);
    format.setFont(TessFont::mono(12, QFont::Normal));
    return format;
}

// The height the log gives a line of `font` (its leading included, as the log lays lines out).
qreal lineHeight(const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent() + std::max<qreal>(0, metrics.leading());
}

// The log lays out lines only, with no space between blocks: the empty line that the marker's
// line break leaves is drawn as tall as the log's inset below its text and that line together.
QTextCharFormat gapFormat() {
    const qreal target = kInset + lineHeight(TessFont::mono(12, QFont::Normal));
    QFont closest = TessFont::mono(12, QFont::Normal);
    for (int size = 13; size <= 64; ++size) {
        const QFont font = TessFont::mono(size, QFont::Normal);
        if (std::fabs(lineHeight(font) - target) < std::fabs(lineHeight(closest) - target)) closest = font;
    }
    QTextCharFormat format = green(kMarkerOpacity);
    format.setFont(closest);
    return format;
}

}  // namespace

StreamLogView::StreamLogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Selected with the mouse only: a keyboard selection would show a blinking text cursor, and
    // nothing here is typed into.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setFont(TessFont::mono(12, QFont::Normal));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(kInset);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, SystemColors::black());
    palette.setColor(QPalette::Text, SystemColors::green());
    setPalette(palette);
    FlatScrollBar::install(*this, SystemColors::black());
    setAccessibleName(QStringLiteral("Log"));
    scroll_.setSingleShot(true);
    scroll_.setInterval(0);
    connect(&scroll_, &QTimer::timeout, this,
            [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
}

void StreamLogView::resizeEvent(QResizeEvent* event) {
    // The event is the viewport's (as in any scroll area); the column is taken across the whole view.
    const QRect column = ReadableColumn::within(rect(), static_cast<int>(kInset));
    // The text's room starts where the column does; on the right the bar keeps its place at the
    // edge. Whether the bar shows does not count, so that its coming and going changes nothing here.
    const int bar = verticalScrollBar()->sizeHint().width();
    const QMargins margins(column.left(), 0, std::max(0, width() - column.right() - 1 - bar), 0);
    if (margins != viewportMargins()) setViewportMargins(margins);
    QPlainTextEdit::resizeEvent(event);
}

bool StreamLogView::event(QEvent* event) {
    // The wheel beside the column scrolls the text as over it.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QPlainTextEdit::event(event);
}

std::string StreamLogView::logText(const std::vector<StreamMessage>& messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) text += '\n';
        text += messages[i].content;
    }
    return text;
}

void StreamLogView::follow(const std::vector<StreamMessage>& messages, bool isClosed) {
    if (!shownCount_) {
        restart(messages, isClosed);
        return;
    }
    const std::size_t held = *shownCount_;
    const bool appendsAtEnd = !isClosed && !shownClosed_ && held > 0 && messages.size() > held &&
                              messages[held - 1].id == lastShownId_;
    if (appendsAtEnd) {
        appendFrom(messages, held);
    } else if (messages.size() != held || isClosed != shownClosed_ ||
               (held > 0 && messages[held - 1].id != lastShownId_)) {
        rebuild(messages, isClosed);
    }
    // Only a change of the count, or closing, moves the view.
    if (messages.size() != held || (isClosed && !shownClosed_)) scrollToEndLater();
    shownCount_ = messages.size();
    lastShownId_ = messages.empty() ? 0 : messages.back().id;
    shownClosed_ = isClosed;
}

void StreamLogView::restart(const std::vector<StreamMessage>& messages, bool isClosed) {
    scroll_.stop();
    rebuild(messages, isClosed);
    shownCount_ = messages.size();
    lastShownId_ = messages.empty() ? 0 : messages.back().id;
    shownClosed_ = isClosed;
}

void StreamLogView::rebuild(const std::vector<StreamMessage>& messages, bool isClosed) {
    ++rebuilds_;
    clear();
    QTextCursor cursor(document());
    if (messages.empty() && !isClosed) {
        cursor.insertText(waitingText(), green(kWaitingOpacity));
        return;
    }
    if (!messages.empty()) cursor.insertText(QString::fromStdString(logText(messages)), green(1));
    if (isClosed) insertClosedMarker(cursor, !messages.empty());
}

void StreamLogView::insertClosedMarker(QTextCursor& cursor, bool belowText) {
    // The marker stands below the log text's inset; an empty log text is its inset alone.
    const QStringList lines = closedMarker().split(u'\n');
    if (belowText) {
        cursor.insertBlock(QTextBlockFormat(), gapFormat());
    } else {
        cursor.setBlockCharFormat(gapFormat());
    }
    cursor.insertText(lines.front(), gapFormat());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        cursor.insertBlock(QTextBlockFormat(), green(kMarkerOpacity));
        cursor.insertText(lines[i], green(kMarkerOpacity));
    }
}

void StreamLogView::appendFrom(const std::vector<StreamMessage>& messages, std::size_t from) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (std::size_t i = from; i < messages.size(); ++i) {
        cursor.insertText(QStringLiteral("\n") + QString::fromStdString(messages[i].content), green(1));
    }
}

void StreamLogView::scrollToEndLater() { scroll_.start(); }

}  // namespace tess
