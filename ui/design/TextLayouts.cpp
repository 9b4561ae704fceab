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
        ++layoutCount_;
        return PlainTextBlock(text_, font_, width, maxLines, wrap_, kSlice);
    });
}

bool TextLayouts::layOutMore(qreal width, int maxLines) {
    PlainTextBlock& block = at(width, maxLines);
    if (block.isComplete()) return false;
    block.layOutMore(kSlice);
    return true;
}

}  // namespace tess
