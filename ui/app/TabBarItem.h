#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

class SymbolView;
class TextLabel;

// One item of the tab bar: its symbol over its title, in the tint while selected.
class TabBarItem : public TapTarget {
    Q_OBJECT
public:
    TabBarItem(const QString& title, const QString& symbol, TessColor tint, std::function<void()> onTap,
               QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString title() const;
    QString symbol() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    void addAccessibleState(QAccessible::State& state) const override;

private:
    TessColor tint_;
    SymbolView* symbol_;
    TextLabel* title_;
    bool selected_ = false;
};

}  // namespace tess
