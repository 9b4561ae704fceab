#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace tess {

class HelpSection;

// The help guide: five cards of fixed text. No state; the sheet around it shows its title.
class HelpGuideView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 20;
    static constexpr int kSpacing = 20;

    explicit HelpGuideView(QWidget* parent = nullptr);

    static QString navigationTitle();
    const std::vector<HelpSection*>& sections() const { return sections_; }

private:
    std::vector<HelpSection*> sections_;
};

}  // namespace tess
