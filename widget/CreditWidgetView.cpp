#include "widget/CreditWidgetView.h"

#include "widget/WidgetLabel.h"
#include "widget/WidgetLook.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tess::widget {
namespace {

constexpr int kPadding = 16;
// The count's smallest size, the widget's smallest text style: every 64-bit count fits the small
// family at it.
constexpr int kCountFloor = 11;

QWidget* headerRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const int size = WidgetLook::pixelSize(TextStyle::caption2);
    layout->addWidget(makeSymbolLabel(QStringLiteral("bolt.circle.fill"), size + 4, WidgetLook::systemPurple(), row),
                      0, Qt::AlignVCenter);
    layout->addWidget(new WidgetLabel(QStringLiteral("Tessarin"), WidgetLook::font(TextStyle::caption2, QFont::DemiBold),
                                      WidgetLook::foreground(Hierarchy::secondary), row),
                      1, Qt::AlignVCenter);
    return row;
}

}  // namespace

CreditWidgetView::CreditWidgetView(const CreditEntry& entry, WidgetFamily family, QWidget* parent) : WidgetSurface(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(4);
    stack->addWidget(headerRow(this));
    stack->addStretch(1);

    const int countSize = family == WidgetFamily::systemSmall ? 32 : 44;
    // QString::number never groups digits and ignores the locale.
    auto* count = new WidgetLabel(QString::number(entry.credits), WidgetLook::countFont(countSize),
                                  WidgetLook::foreground(Hierarchy::primary), this);
    count->shrinkToFit(kCountFloor);
    // A shrunken count keeps standing on the word below it.
    count->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    count_ = count;
    stack->addWidget(count_);
    word_ = new WidgetLabel(QStringLiteral("credits"), WidgetLook::font(TextStyle::caption),
                            WidgetLook::foreground(Hierarchy::secondary), this);
    stack->addWidget(word_);
    if (family != WidgetFamily::systemSmall && !entry.username.isEmpty()) {
        name_ = new WidgetLabel(entry.username, WidgetLook::font(TextStyle::caption2),
                                WidgetLook::foreground(Hierarchy::tertiary), this);
        stack->addWidget(name_);
    }
}

}  // namespace tess::widget
