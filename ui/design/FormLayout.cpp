#include "ui/design/FormLayout.h"

#include <QVBoxLayout>

#include "ui/design/PlainTextBlock.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {

QVBoxLayout* column(QWidget* box, int spacing) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

TextLabel* fieldLabel(const QString& text, QWidget* parent) {
    return new TextLabel(text, TessFont::codeSmall(), TessColors::onSurfaceVar(), Qt::AlignLeft, 1,
                         PlainTextBlock::Wrap::words, parent);
}

}  // namespace tess
