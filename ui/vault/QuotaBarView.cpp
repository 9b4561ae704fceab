#include "ui/vault/QuotaBarView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/foundation/NumberText.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr double kWarningShare = 0.9;

class Bar : public QWidget {
public:
    Bar(double fraction, TessColor fill) : fraction_(fraction), fill_(std::move(fill)) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(track, TessColors::surfaceVariant().resolve(this));
        QPainterPath used;
        used.addRoundedRect(QRectF(0, 0, width() * fraction_, height()), 4, 4);
        painter.fillPath(used, fill_.resolve(this));
    }

private:
    double fraction_;
    TessColor fill_;
};

double share(double usedGB, std::int64_t limitGB) {
    if (limitGB <= 0 || !std::isfinite(usedGB)) return 0;
    return usedGB / static_cast<double>(limitGB);
}

}  // namespace

QuotaBarView::QuotaBarView(double usedGB, std::int64_t limitGB, SubscriptionTier tier, QWidget* parent)
    : RoundedPanel(TessColors::surfaceVariant(), 12, std::nullopt, parent),
      fraction_(fillFraction(usedGB, limitGB)),
      rawFraction_(share(usedGB, limitGB)),
      limitGB_(limitGB) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    title_ = TextLabel::unwrapped(QString::fromUtf8(displayName(tier).data(), qsizetype(displayName(tier).size())) +
                                      QStringLiteral(" Vault"),
                                  TessFont::label(), TessColors::onSurface());
    usage_ = TextLabel::unwrapped(usageText(usedGB, limitGB), TessFont::codeSmall(), TessColors::onSurfaceVar());
    top->addWidget(title_);
    top->addStretch(1);
    top->addWidget(usage_);
    layout->addLayout(top);
    if (hasBar()) {
        layout->addWidget(new Bar(fraction_, rawFraction_ > kWarningShare ? TessColors::error() : TessColors::primary()));
    }
}

QString QuotaBarView::usageText(double usedGB, std::int64_t limitGB) {
    return QString::fromStdString(formatFixed(usedGB, 1) + " / " + formatInteger(limitGB) + " GB");
}

double QuotaBarView::fillFraction(double usedGB, std::int64_t limitGB) {
    return std::clamp(share(usedGB, limitGB), 0.0, 1.0);
}

QString QuotaBarView::title() const { return title_->text(); }
QString QuotaBarView::usage() const { return usage_->text(); }

QColor QuotaBarView::fillColor() const {
    return (rawFraction_ > kWarningShare ? TessColors::error() : TessColors::primary()).resolve(this);
}

}  // namespace tess
