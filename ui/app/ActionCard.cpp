#include "ui/app/ActionCard.h"

#include <QVBoxLayout>

#include "ui/app/TrackedFont.h"
#include "ui/design/StyledShadowEffect.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

ActionCard::ActionCard(const QString& icon, const QString& title, const QString& subtitle, TessColor color,
                       std::function<void()> action, QWidget* parent)
    : CardButton(std::move(action), ChamferedCard{.cornerSize = kCornerSize}, parent),
      icon_(icon),
      title_(title),
      subtitle_(subtitle) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    column->setSpacing(8);
    column->addWidget(new SymbolView(icon, 24.0, color), 0, Qt::AlignHCenter);
    column->addWidget(TextLabel::unwrapped(title, trackedFont(TessFont::label(), 1), TessColors::onSurface(),
                                           Qt::AlignCenter),
                      0, Qt::AlignHCenter);
    column->addWidget(TextLabel::unwrapped(subtitle, trackedFont(TessFont::mono(10, QFont::Normal), 0.5),
                                           TessColors::onSurfaceVar(), Qt::AlignCenter),
                      0, Qt::AlignHCenter);
    setGraphicsEffect(new StyledShadowEffect(this, TessColors::glow(), 6, QPointF(0, 3)));
}

}  // namespace tess
