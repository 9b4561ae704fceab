#include "ui/app/TabBar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/app/TabBarItem.h"
#include "ui/design/TessColors.h"

namespace tess {

TabBar::TabBar(const std::vector<Item>& items, TessColor tint, std::function<void(int index)> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tabBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    auto report = std::make_shared<std::function<void(int)>>(std::move(onTap));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* item = new TabBarItem(items[i].title, items[i].symbol, tint, [report, index] {
            if (*report) (*report)(index);
        });
        items_.push_back(item);
        layout->addWidget(item, 1);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TabBar::setSelected(int index) {
    selected_ = index;
    for (int i = 0; i < count(); ++i) item(i)->setSelected(i == index);
}

void TabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surfaceVariant().resolve(this));
    painter.fillRect(QRect(0, 0, width(), 1), TessColors::border().resolve(this));
}

}  // namespace tess
