#include "ui/vault/VaultItemRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

class StatusDot : public QWidget {
public:
    explicit StatusDot(TessColor color) : color_(std::move(color)) { setFixedSize(8, 8); }
    QColor color() const { return color_.resolve(this); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    TessColor color_;
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

VaultItemRow::VaultItemRow(const VaultItem& item, QWidget* parent)
    : RoundedPanel(TessColors::surfaceVariant(), 10, std::nullopt, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);

    auto* icon = new SymbolView(QStringLiteral("lock.doc.fill"), systemFont(SystemTextStyle::body), TessColors::primary());
    icon->setFixedWidth(28);
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new TextLabel(qs(item.fileName.value_or("tess-file")), TessFont::label(), TessColors::onSurface());
    detail_ = new TextLabel(detailText(item), TessFont::codeSmall(), TessColors::onSurfaceVar());
    texts->addWidget(name_);
    texts->addWidget(detail_);
    layout->addLayout(texts, 1);

    if (item.downloadedAt) {
        status_ = TextLabel::unwrapped(QStringLiteral("Downloaded"), systemFont(SystemTextStyle::caption2),
                                       TessColors::onSurfaceDim());
        layout->addWidget(status_);
    } else {
        dot_ = new StatusDot(item.isExpired() ? TessColors::onSurfaceDim() : TessColors::success());
        layout->addWidget(dot_);
    }
}

QString VaultItemRow::detailText(const VaultItem& item) {
    return qs(item.formattedSize()) + QStringLiteral(" \u00b7 expires ") + qs(item.expiresAt).left(10);
}

QString VaultItemRow::nameText() const { return name_->text(); }
QString VaultItemRow::detail() const { return detail_->text(); }
QString VaultItemRow::statusText() const { return status_ ? status_->text() : QString(); }
QColor VaultItemRow::dotColor() const { return dot_ ? static_cast<StatusDot*>(dot_)->color() : QColor(); }

}  // namespace tess
