#include "widget/QuickCreateWidgetView.h"

#include "widget/CapsuleButton.h"
#include "widget/StderrLines.h"
#include "widget/WidgetLabel.h"
#include "widget/WidgetLook.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace tess::widget {
namespace {

constexpr int kPadding = 16;
// The credits line's smallest size: every 64-bit count with its word fits beside the capsule at it.
constexpr int kLineFloor = 7;

QWidget* creditsRow(const CreditEntry& entry, QLabel*& line, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const int size = WidgetLook::pixelSize(TextStyle::caption);
    layout->addWidget(makeSymbolLabel(QStringLiteral("bolt.circle.fill"), size + 2, WidgetLook::systemPurple(), row),
                      0, Qt::AlignVCenter);
    auto* fitted = new WidgetLabel(QString::number(entry.credits) + QStringLiteral(" credits"),
                                   WidgetLook::font(TextStyle::caption, QFont::DemiBold),
                                   WidgetLook::foreground(Hierarchy::secondary), row);
    fitted->shrinkToFit(kLineFloor);
    line = fitted;
    layout->addWidget(line, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

QUrl QuickCreateWidgetView::composeLink() { return QUrl(QStringLiteral("tessarin://compose")); }

QuickCreateWidgetView::QuickCreateWidgetView(const CreditEntry& entry, Opener opener, QWidget* parent)
    : WidgetSurface(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(16);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(creditsRow(entry, creditsLine_, this));
    column->addWidget(new WidgetLabel(QStringLiteral("Tessarin"), WidgetLook::font(TextStyle::title3, QFont::Bold),
                                      WidgetLook::foreground(Hierarchy::primary), this));
    column->addWidget(new WidgetLabel(QStringLiteral("Self-destructing notes"), WidgetLook::font(TextStyle::caption2),
                                      WidgetLook::foreground(Hierarchy::tertiary), this));
    column->addStretch(1);
    row->addLayout(column, 0);
    row->addStretch(1);

    button_ = new CapsuleButton(QStringLiteral("plus.circle.fill"), QStringLiteral("New Note"), this);
    button_->setAccessibleName(QStringLiteral("Create new Tessarin"));
    row->addWidget(button_, 0, Qt::AlignVCenter);
    // Only the capsule opens anything.
    QObject::connect(button_, &QAbstractButton::clicked, this, [opener = std::move(opener)] {
        if (!opener || !opener(composeLink())) {
            StderrLines::say("tessarin-widget: nothing on this system opens the app's compose link\n");
        }
    });
}

}  // namespace tess::widget
