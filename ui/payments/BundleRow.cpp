#include "ui/payments/BundleRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/foundation/NumberText.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {

BundleRow::BundleRow(const AppProduct& product, bool isLoading, std::function<void(const AppProduct&)> onTap,
                     QWidget* parent)
    : TapTarget([product, onTap = std::move(onTap)] { onTap(product); }, parent) {
    panel_.fill = &TessColors::surfaceVariant();
    setEnabled(!isLoading);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new TextLabel(QString::fromStdString(product.displayName), TessFont::heading(), TessColors::onSurface()));
    if (product.credits) {
        texts->addWidget(new TextLabel(QString::fromStdString(formatInteger(*product.credits)) + tr(" credits"),
                                       TessFont::codeSmall(), TessColors::onSurfaceVar()));
    }
    row->addLayout(texts, 1);
    QFont priceFont = systemFont(SystemTextStyle::title2);
    priceFont.setBold(true);
    row->addWidget(TextLabel::unwrapped(QString::fromStdString(product.displayPrice), priceFont, TessColors::primary()));
}

FocusRing::Shape BundleRow::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = panel_.radius};
}

void BundleRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    panel_.paint(painter, *this);
}

}  // namespace tess
