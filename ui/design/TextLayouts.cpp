#include "ui/design/TextLayouts.h"

namespace tess {

TextLayouts::TextLayouts(QString text, QFont font, PlainTextBlock::Wrap wrap, std::size_t kept)
    : text_(std::move(text)), font_(std::move(font)), wrap_(wrap), layouts_(kept) {}

void TextLayouts::setText(QString text) {
    text_ = std::move(text);
    forget();
}

PlainTextBlock& TextLayouts::at(qreal width, int maxLines) {
    return layouts_.get(Key{width, maxLines}, [&] {
        const qsizetype budget = layouts_.size() == 0 ? kSlice : kLaterStart;
        ++layoutCount_;
        PlainTextBlock block(text_, font_, width, maxLines, wrap_, budget);
        charactersLaidOut_ += block.laidOut();
        return block;
    });
}

bool TextLayouts::layOutMore(qreal width, int maxLines) {
    PlainTextBlock& block = at(width, maxLines);
    if (block.isComplete()) return false;
    const qsizetype before = block.laidOut();
    block.layOutMore(kSlice);
    charactersLaidOut_ += block.laidOut() - before;
    return true;
}

}  // namespace tess
