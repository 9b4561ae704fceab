#include "ui/app/HelpSection.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/app/ChamferedCard.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

HelpSection::HelpSection(const QString& icon, const QString& title, const QStringList& items, QWidget* parent)
    : QWidget(parent), icon_(icon), title_(title), items_(items) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(kSpacing);
    auto* symbol = new SymbolView(icon, systemFont(SystemTextStyle::title3), TessColors::primary());
    symbol->setFixedWidth(kIconWidth);
    header->addWidget(symbol, 0, Qt::AlignVCenter);
    header->addWidget(new TextLabel(title, TessFont::heading(), TessColors::onSurface()), 1, Qt::AlignVCenter);
    column->addLayout(header);

    for (const QString& item : items) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kItemIndent, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(TextLabel::unwrapped(QStringLiteral("\u2022"), font(), TessColors::onSurfaceDim(),
                                            Qt::AlignLeft | Qt::AlignTop),
                       0, Qt::AlignTop);
        row->addWidget(new TextLabel(item, TessFont::caption(), TessColors::onSurfaceVar()), 1, Qt::AlignTop);
        column->addLayout(row);
    }
}

void HelpSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ChamferedCard{.cornerSize = kCornerSize, .outlineWidth = kOutlineWidth}.paint(painter, this, rect());
}

}  // namespace tess
