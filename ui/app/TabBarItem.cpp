#include "ui/app/TabBarItem.h"

#include <QVBoxLayout>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/Announcer.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr qreal kSymbolSide = 24;
constexpr qreal kTitleSize = 10;

}  // namespace

TabBarItem::TabBarItem(const QString& title, const QString& symbol, TessColor tint, std::function<void()> onTap,
                       QWidget* parent)
    : TapTarget(std::move(onTap), parent),
      tint_(std::move(tint)),
      symbol_(new SymbolView(symbol, SymbolView::Side{kSymbolSide}, TessColors::onSurfaceDim())),
      title_(TextLabel::unwrapped(title, TessFont::display(kTitleSize, QFont::Medium), TessColors::onSurfaceDim(),
                                  Qt::AlignCenter)) {
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(symbol_, 0, Qt::AlignHCenter);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
}

void TabBarItem::setSelected(bool selected) {
    if (selected_ != selected) {
        QAccessible::State changed;
        changed.selected = true;
        selected_ = selected;
        AccessibleAnnouncement::stateChanged(*this, changed);
        if (selected && isVisible()) Announcer::say(*this, QStringLiteral("%1 selected").arg(accessibleName()));
    }
    const TessColor& colour = selected ? tint_ : TessColors::onSurfaceDim();
    symbol_->setTint(colour);
    title_->setColor(colour);
}

void TabBarItem::addAccessibleState(QAccessible::State& state) const {
    state.selectable = true;
    state.selected = selected_;
}

QString TabBarItem::title() const { return title_->text(); }

QString TabBarItem::symbol() const { return symbol_->symbol(); }

}  // namespace tess
