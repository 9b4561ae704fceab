#include "ui/teams/SectionList.h"

#include <QVBoxLayout>

#include "ui/teams/ListSection.h"

namespace tess {

SectionList::SectionList(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list has no background of its own: the screen's surface shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(16, 16, 16, 16);
    sections_->setSpacing(24);
    sections_->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on
}

void SectionList::addSection(ListSection* section) {
    sections_->insertWidget(sections_->count() - 1, section);
}

}  // namespace tess
