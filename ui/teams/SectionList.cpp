#include "ui/teams/SectionList.h"

#include <QVBoxLayout>

#include "ui/teams/ListSection.h"

namespace tess {

SectionList::SectionList(QWidget* parent) : ScrollPage(parent) {
    // The list has no background of its own: the screen's surface shows through.
    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(16, 16, 16, 16);
    sections_->setSpacing(24);
    sections_->addStretch(1);
    setPage(content);
}

void SectionList::addSection(ListSection* section) {
    sections_->insertWidget(sections_->count() - 1, section);
}

}  // namespace tess
