#include "ui/teams/RemoveMemberButton.h"

#include <QPainter>

#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"

namespace tess {

RemoveMemberButton::RemoveMemberButton(std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent) {
    setIconName(QStringLiteral("Remove"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RemoveMemberButton::sizeHint() const { return {32, 32}; }

void RemoveMemberButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box((width() - kSymbolSide) / 2, (height() - kSymbolSide) / 2, kSymbolSide, kSymbolSide);
    SystemSymbol::paint(painter, box, QStringLiteral("xmark.circle"), TessColors::error().resolve(this));
}

}  // namespace tess
