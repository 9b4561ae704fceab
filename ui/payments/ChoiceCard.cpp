#include "ui/payments/ChoiceCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

ChoiceCard::ChoiceCard(const QString& symbol, const QString& title, const QString& line, bool outlined,
                       std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent) {
    panel_.fill = &TessColors::surfaceVariant();
    if (outlined) {
        panel_.outline = &TessColors::primary();
        panel_.outlineOpacity = 0.3;
    }
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* icon = new SymbolView(symbol, systemFont(SystemTextStyle::title), TessColors::primary());
    icon->setFixedWidth(44);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new TextLabel(title, TessFont::heading(), TessColors::onSurface()));
    texts->addWidget(new TextLabel(line, TessFont::codeSmall(), TessColors::onSurfaceVar()));
    row->addLayout(texts, 1);
    row->addWidget(new SymbolView("chevron.right", systemFont(SystemTextStyle::caption), TessColors::onSurfaceDim()));
}

FocusRing::Shape ChoiceCard::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = panel_.radius};
}

void ChoiceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    panel_.paint(painter, *this);
}

}  // namespace tess
