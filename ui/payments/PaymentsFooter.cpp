#include "ui/payments/PaymentsFooter.h"

#include <QVBoxLayout>

#include "ui/design/LinkButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

namespace {

TapTarget* textButton(const QString& title, const TessColor& colour, std::function<void()> action) {
    return new LinkButton({{title, colour}}, TessFont::codeSmall(), std::move(action));
}

}  // namespace

PaymentsFooter::PaymentsFooter(std::function<void()> onRestore, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    restore_ = textButton(tr("Restore Purchases"), TessColors::onSurfaceVar(), std::move(onRestore));
    back_ = textButton(tr("Back"), TessColors::onSurfaceDim(), std::move(onBack));
    column->addWidget(restore_, 0, Qt::AlignHCenter);
    column->addWidget(back_, 0, Qt::AlignHCenter);
}

}  // namespace tess
