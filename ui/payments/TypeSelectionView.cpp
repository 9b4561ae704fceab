#include "ui/payments/TypeSelectionView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/foundation/NumberText.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/TextLabel.h"
#include "ui/payments/ChoiceCard.h"

namespace tess {

TypeSelectionView::TypeSelectionView(std::int64_t credits, std::function<void()> onCredits,
                                     std::function<void()> onSubscription, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 32);
    column->setSpacing(16);

    // Label and pill share one centre line; the space between them takes the slack.
    auto* balanceRow = new QHBoxLayout;
    balanceLabel_ = TextLabel::unwrapped(tr("Balance"), TessFont::caption(), TessColors::onSurfaceVar());
    balanceRow->addWidget(balanceLabel_, 0, Qt::AlignVCenter);
    balanceRow->addStretch(1);
    balance_ = new TessPill(tr("Credits"), QString::fromStdString(formatInteger(credits)), TessColors::primary());
    balanceRow->addWidget(balance_, 0, Qt::AlignVCenter);
    column->addLayout(balanceRow);

    creditsCard_ = new ChoiceCard("star.circle.fill", tr("Buy Credits"),
                                  tr("Pay once, use anytime. 1 credit = 1 note. From $4.99."), false, std::move(onCredits));
    subscriptionCard_ = new ChoiceCard("checkmark.seal.fill", tr("Subscribe"),
                                       tr("Unlimited notes & encrypted vault. From $9.99/mo."), true,
                                       std::move(onSubscription));
    column->addWidget(creditsCard_);
    column->addWidget(subscriptionCard_);

    auto* notice = new TextLabel(tr("Payments are processed by Apple. Subscriptions auto-renew monthly and can be "
                                    "cancelled any time in iOS Settings."),
                                 TessFont::codeSmall(), TessColors::onSurfaceDim(), Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(notice);
    column->addStretch(1);
}

}  // namespace tess
