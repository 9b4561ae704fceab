#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/design/AccessibleFace.h"
#include "ui/design/TessColor.h"

namespace tess {

class TabBarItem;

// The bar at the foot of the signed-in screen: one item per page, a symbol over its title, the
// selected one in the tint. A tap only reports the item; the host says which one is selected.
class TabBar : public QWidget, public AccessibleFace {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }

    struct Item {
        QString title;
        QString symbol;
    };

    TabBar(const std::vector<Item>& items, TessColor tint, std::function<void(int index)> onTap,
           QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    int count() const { return static_cast<int>(items_.size()); }
    TabBarItem* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TabBarItem*> items_;
    int selected_ = -1;
};

}  // namespace tess
