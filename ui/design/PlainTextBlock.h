#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <limits>
#include <optional>

class QPainter;
class QPointF;

namespace tess {

// Caller text laid out as plain text (never markup) in lines of a given width, optionally cut after
// a number of lines with an ellipsis at the end of the last one. Time goes in proportion to the
// text's length, whatever it holds, and a long text can be laid out a part at a time.
class PlainTextBlock {
public:
    enum class Wrap { words, anywhere };

    // Texts up to this long are laid out in one piece. A longer one goes a window at a time: in
    // one piece it would be shaped whole before its first line, and a word longer than a line
    // would be measured again for every line it fills.
    static constexpr qsizetype kWholeLayoutLimit = 16384;
    static constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();

    // Lays out the text as far as about `budget` characters; layOutMore() goes on from there.
    PlainTextBlock(const QString& text, const QFont& font, qreal width, int maxLines = 0, Wrap wrap = Wrap::words,
                   qsizetype budget = kWhole);

    void layOutMore(qsizetype budget);
    bool isComplete() const { return !progress_; }
    // How many of the text's characters the lines laid out so far have passed over: all of them
    // once it is complete, unless it was cut.
    qsizetype laidOut() const { return progress_ ? progress_->next : reached_; }

    // The lines laid out so far.
    const QStringList& lines() const { return lines_; }
    // The height of all the lines; while incomplete, an estimate from those laid out so far.
    qreal height() const;
    qreal widestLine() const;
    // Draws the lines from `topLeft`, each aligned within the block's width; only those that meet
    // `visible` when it is given.
    void paint(QPainter& painter, const QPointF& topLeft, Qt::Alignment horizontal, const QRectF& visible = {}) const;

    // The width of the widest line of `text` unwrapped, or `bound` when some line is at least as
    // wide; measures no more of a line than reaches the bound.
    static qreal unwrappedWidth(const QString& text, const QFont& font, qreal bound);

private:
    struct Progress {
        QString plain;  // the text, shared with the caller's
        QTextOption option;
        int maxLines;
        qsizetype next = 0;       // where the next line starts
        qsizetype context = 0;    // where the next window starts: the line in front of `next`
        qsizetype window = 0;     // how far past `next` the next window reaches
        qsizetype fullWindow = 0; // the window after a line was taken
        qsizetype lastStart = 0;  // where the last line taken starts
    };

    bool layOutWindow();
    bool finish();
    bool cut();

    QFont font_;
    qreal width_;
    qsizetype reached_ = 0;
    QStringList lines_;
    std::optional<Progress> progress_;
};

}  // namespace tess
