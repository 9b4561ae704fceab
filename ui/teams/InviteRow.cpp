#include "ui/teams/InviteRow.h"

#include <QHBoxLayout>

#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/SymbolView.h"
#include "ui/teams/ListSection.h"
#include "ui/teams/TwoLineColumn.h"

namespace tess {

InviteRow::InviteRow(TeamInvite invite, QWidget* parent) : QWidget(parent), invite_(std::move(invite)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(ListSection::kSidePadding, 0, ListSection::kSidePadding, 0);
    auto* column = new TwoLineColumn(QString::fromStdString(invite_.email),
                                     QStringLiteral("Invited · ") +
                                         QString::fromStdString(std::string(displayName(invite_.role))));
    email_ = column->mainLabel();
    detail_ = column->detailLabel();
    layout->addWidget(column, 1);
    layout->addWidget(new SymbolView(QStringLiteral("clock"), systemFont(SystemTextStyle::caption),
                                     TessColors::onSurfaceDim()),
                      0, Qt::AlignVCenter);
}

}  // namespace tess
