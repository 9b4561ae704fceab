#include "ui/design/LineEditColors.h"

#include <QLineEdit>
#include <QPalette>

namespace tess {

void setLineEditColors(QLineEdit& editor, const QColor& text, const QColor& placeholder) {
    QPalette palette = editor.palette();
    if (palette.color(QPalette::Text) == text && palette.color(QPalette::PlaceholderText) == placeholder) return;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Base, Qt::transparent);
    }
    editor.setPalette(palette);
}

}  // namespace tess
