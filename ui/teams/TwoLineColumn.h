#pragma once

#include <QString>
#include <QWidget>

namespace tess {

class TextLabel;

// The leading column of a team row: a main line in the label font over a detail line in the small
// code font, spacing 2. Both are plain text.
class TwoLineColumn : public QWidget {
    Q_OBJECT
public:
    TwoLineColumn(const QString& main, const QString& detail, QWidget* parent = nullptr);

    TextLabel* mainLabel() const { return main_; }
    TextLabel* detailLabel() const { return detail_; }

private:
    TextLabel* main_;
    TextLabel* detail_;
};

}  // namespace tess
