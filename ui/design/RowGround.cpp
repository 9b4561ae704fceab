#include "ui/design/RowGround.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include "ui/design/TessColors.h"

namespace tess {

void paintRowGround(QPainter& painter, const QStyleOptionViewItem& option) {
    const QWidget* look = option.widget;
    painter.fillRect(option.rect, TessColors::surfaceVariant().resolve(look));
    if (option.state & QStyle::State_HasFocus) {
        QColor focus = TessColors::primary().resolve(look);
        focus.setAlphaF(0.08F);
        painter.fillRect(option.rect, focus);
    }
}

}  // namespace tess
