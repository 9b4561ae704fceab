#pragma once

#include <QFont>
#include <QString>

#include <cstddef>
#include <utility>

#include "core/foundation/RecentlyUsed.h"
#include "ui/design/PlainTextBlock.h"

namespace tess {

// One text's layouts, kept for the last few widths and line limits asked for: sizes are asked for
// over and over at a handful of widths, and a long text takes long to lay out. A long text is begun
// with one slice of its layout (at a further width, with its first window of lines), and its holder
// lays out the rest a slice at a time, between events.
class TextLayouts {
public:
    // How much of a long text is laid out at once: a few milliseconds' work.
    static constexpr qsizetype kSlice = 32768;
    // How much a layout begun beside another one starts with: its first window of lines, enough
    // to estimate its height and draw its top. A layout pass may ask for heights at several
    // widths at once; a slice at each would add up within one turn of the event loop.
    static constexpr qsizetype kLaterStart = 1;
    static constexpr std::size_t kKept = 4;

    TextLayouts(QString text, QFont font, PlainTextBlock::Wrap wrap = PlainTextBlock::Wrap::words,
                std::size_t kept = kKept);

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    // Another text: every layout is forgotten.
    void setText(QString text);
    void forget() { layouts_.clear(); }

    // The layout at `width` cut after `maxLines` (0: none), begun when none is kept. The reference
    // stays valid until the layout is pushed out by other widths, or forgotten.
    PlainTextBlock& at(qreal width, int maxLines = 0);
    // Lays out one more slice at `width`; false when that layout was already complete.
    bool layOutMore(qreal width, int maxLines = 0);

    // How many layouts were begun.
    int layoutCount() const { return layoutCount_; }
    // How many characters were laid out, over every layout begun and every slice: the work done,
    // in a unit no machine changes.
    long long charactersLaidOut() const { return charactersLaidOut_; }

private:
    struct Key {
        qreal width;
        int maxLines;
        bool operator==(const Key&) const = default;
    };

    QString text_;
    QFont font_;
    PlainTextBlock::Wrap wrap_;
    RecentlyUsed<Key, PlainTextBlock> layouts_;
    int layoutCount_ = 0;
    long long charactersLaidOut_ = 0;
};

}  // namespace tess
