#include "ui/payments/TierCard.h"

#include <QHBoxLayout>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/design/SystemTextStyle.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {

namespace {

// The "Popular" capsule.
class Badge : public QWidget {
public:
    Badge() {
        QFont font = systemFont(SystemTextStyle::caption2);
        font.setBold(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 3, 8, 3);
        layout->addWidget(TextLabel::unwrapped(TierCard::tr("Popular"), font, TessColors::surface()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal radius = height() / 2.0;
        RoundedPanel{radius, &TessColors::primary(), nullptr, 1}.paint(painter, *this);
    }
};

// The foot of the card: "Subscribe — <price>", filled when highlighted, outlined otherwise.
class SubscribeBar : public TapTarget {
public:
    SubscribeBar(const QString& price, bool highlighted, std::function<void()> action)
        : TapTarget(std::move(action)), highlighted_(highlighted) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 12, 0, 12);
        layout->addWidget(new TextLabel(TierCard::tr("Subscribe — ") + price, TessFont::label(),
                                        highlighted ? TessColors::surface() : TessColors::primary(), Qt::AlignHCenter));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    FocusRing::Shape focusShape() const override {
        return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = 0, .accentFace = highlighted_};
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (highlighted_) {
            painter.fillRect(rect(), TessColors::primary().resolve(this));
            return;
        }
        QColor outline = TessColors::primary().resolve(this);
        outline.setAlphaF(outline.alphaF() * 0.4);
        painter.setPen(QPen(outline, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    bool highlighted_;
};

// A one-point line in the input border colour.
class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), TessColors::inputBorder().resolve(this));
    }
};

}  // namespace

QStringList TierCard::featuresOf(const std::optional<SubscriptionTier>& tier) {
    if (tier == SubscriptionTier::pro) {
        return {tr("Unlimited notes & streams"), tr("50 GB encrypted Vault / month"), tr("Email support")};
    }
    if (tier == SubscriptionTier::unlimited) {
        return {tr("Unlimited notes & streams"), tr("500 GB encrypted Vault / month"), tr("API key included"),
                tr("Priority support")};
    }
    return {};
}

TierCard::TierCard(const AppProduct& product, const QStringList& features, bool isHighlighted, bool isLoading,
                   std::function<void()> onSelect, QWidget* parent)
    : QWidget(parent), highlighted_(isHighlighted), featureCount_(static_cast<int>(features.size())) {
    panel_.fill = &TessColors::surfaceVariant();
    if (isHighlighted) {
        panel_.outline = &TessColors::primary();
        panel_.outlineOpacity = 0.5;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new TextLabel(QString::fromStdString(product.displayName), TessFont::heading(), TessColors::onSurface()));
    names->addWidget(new TextLabel(QString::fromStdString(product.displayPrice), TessFont::code(), TessColors::primary()));
    header->addLayout(names, 1);
    if (isHighlighted) header->addWidget(new Badge, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new Divider);

    auto* list = new QVBoxLayout;
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(8);
    QFont checkFont = systemFont(SystemTextStyle::caption);
    checkFont.setWeight(QFont::DemiBold);
    for (const QString& feature : features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new SymbolView("checkmark", checkFont, TessColors::primary()));
        row->addWidget(new TextLabel(feature, TessFont::codeSmall(), TessColors::onSurfaceVar()), 1);
        list->addLayout(row);
    }
    column->addLayout(list);

    subscribe_ = new SubscribeBar(QString::fromStdString(product.displayPrice), isHighlighted, std::move(onSelect));
    subscribe_->setEnabled(!isLoading);
    column->addWidget(subscribe_);
}

void TierCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    panel_.paint(painter, *this);
}

}  // namespace tess
