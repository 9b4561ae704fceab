#include "ui/design/ReadableColumn.h"

#include <algorithm>

namespace tess {

QRect ReadableColumn::within(const QRect& area, int padding) {
    const int width = std::min(area.width(), kWidth + 2 * padding);
    return {area.x() + (area.width() - width) / 2, area.y(), width, area.height()};
}

ReadableColumn::ReadableColumn(QWidget* parent) : QVBoxLayout(parent) {}

int ReadableColumn::columnWidth(int width) const {
    const QMargins margins = contentsMargins();
    return std::min(width, kWidth + margins.left() + margins.right());
}

void ReadableColumn::setGeometry(const QRect& rect) {
    const int width = columnWidth(rect.width());
    QVBoxLayout::setGeometry(QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, rect.height()));
}

int ReadableColumn::heightForWidth(int width) const { return QVBoxLayout::heightForWidth(columnWidth(width)); }

int ReadableColumn::minimumHeightForWidth(int width) const {
    return QVBoxLayout::minimumHeightForWidth(columnWidth(width));
}

}  // namespace tess
