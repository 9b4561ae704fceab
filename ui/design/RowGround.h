#pragma once

class QPainter;
class QStyleOptionViewItem;

namespace tess {

// The ground of a painted list row: the variant surface, tinted while the row has focus.
void paintRowGround(QPainter& painter, const QStyleOptionViewItem& option);

}  // namespace tess
