#include "ui/teams/MemberRow.h"

#include <QHBoxLayout>

#include "ui/teams/ListSection.h"
#include "ui/teams/RemoveMemberButton.h"
#include "ui/teams/TwoLineColumn.h"

namespace tess {

MemberRow::MemberRow(TeamMember member, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), member_(std::move(member)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(ListSection::kSidePadding, 0, ListSection::kSidePadding - 6, 0);
    auto* column = new TwoLineColumn(QString::fromStdString(member_.username),
                                     QString::fromStdString(std::string(displayName(member_.role))));
    name_ = column->mainLabel();
    role_ = column->detailLabel();
    layout->addWidget(column, 1);
    if (onRemove) {
        remove_ = new RemoveMemberButton(std::move(onRemove));
        layout->addWidget(remove_, 0, Qt::AlignVCenter);
    }
}

}  // namespace tess
