#include "ui/teams/TwoLineColumn.h"

#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {

TwoLineColumn::TwoLineColumn(const QString& main, const QString& detail, QWidget* parent)
    : QWidget(parent),
      main_(new TextLabel(main, TessFont::label(), TessColors::onSurface())),
      detail_(new TextLabel(detail, TessFont::codeSmall(), TessColors::onSurfaceVar())) {
    main_->setSingleLine();
    detail_->setSingleLine();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    layout->addWidget(main_);
    layout->addWidget(detail_);
}

}  // namespace tess
