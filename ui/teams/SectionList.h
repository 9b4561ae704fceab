#pragma once

#include "ui/design/ScrollPage.h"

class QVBoxLayout;

namespace tess {

class ListSection;

// The scrolling list of a team screen: sections one under another on the screen's surface.
class SectionList : public ScrollPage {
    Q_OBJECT
public:
    explicit SectionList(QWidget* parent = nullptr);

    // Appends a section (the list owns it).
    void addSection(ListSection* section);

private:
    QVBoxLayout* sections_;
};

}  // namespace tess
