#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace tess::widget {

// The desktop's stand-ins for the widget's system colours and text styles.
enum class TextStyle { caption2, caption, subheadline, title3 };
enum class Hierarchy { primary, secondary, tertiary };

class WidgetLook {
public:
    static QColor systemPurple();
    static QColor background();
    // White, dimmed for the lower levels of the hierarchy.
    static QColor foreground(Hierarchy level);
    static int pixelSize(TextStyle style);
    static QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);
    // The bold monospaced face of the balance.
    static QFont countFont(int pixelSize);
    // A symbol of the widget's own set, tinted.
    static QPixmap symbol(const QString& name, int pixelSize, const QColor& tint, qreal devicePixelRatio);
};

}  // namespace tess::widget
