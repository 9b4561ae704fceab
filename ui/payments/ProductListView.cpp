#include "ui/payments/ProductListView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/AccessibleFace.h"
#include "ui/design/ActivitySpinner.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/payments/PaymentsFooter.h"

namespace tess {

namespace {

// A primary-tinted spinner that runs while shown.
// Read as busy while the products load.
class ListSpinner : public QWidget, public AccessibleFace {
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    QString accessibleText() const override { return QStringLiteral("Loading"); }

    ListSpinner() : spinner_(this) {
        setFixedHeight(static_cast<int>(ActivitySpinner::kDiameter) + 40);
        spinner_.setRunning(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        spinner_.paint(painter, QPointF(width() / 2.0, 40 + ActivitySpinner::kDiameter / 2), 1,
                       TessColors::primary().resolve(this));
    }

private:
    ActivitySpinner spinner_;
};

QWidget* padded(QWidget* child, int left, int top, int right) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, 0);
    layout->addWidget(child);
    return box;
}

}  // namespace

ProductListView::ProductListView(const Values& values, const QString& footnote, const EntryMaker& makeEntry,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 32);
    column->setSpacing(16);
    if (values.errorMessage) {
        banner_ = new TessErrorBanner(QString::fromStdString(*values.errorMessage));
        column->addWidget(padded(banner_, 20, 0, 20));
    }
    if (values.isLoading && values.products.empty()) {
        content_ = Content::spinner;
        column->addWidget(new ListSpinner);
    } else if (values.products.empty()) {
        content_ = Content::unavailable;
        const QString text = values.storeUnavailable
                                 ? QString::fromStdString(*values.storeUnavailable)
                                 : tr("Products unavailable. Check your connection and try again.");
        column->addWidget(
            padded(new TextLabel(text, TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter), 20, 40, 20));
    } else {
        content_ = Content::entries;
        for (const AppProduct& product : values.products) {
            QWidget* entry = makeEntry(product, values.isLoading, [onTap = values.onTap, product] { onTap(product); });
            entries_.push_back(entry);
            column->addWidget(padded(entry, 20, 0, 20));
        }
    }
    column->addWidget(padded(new TextLabel(footnote, TessFont::codeSmall(), TessColors::onSurfaceDim(), Qt::AlignHCenter),
                             20, 0, 20));
    footer_ = new PaymentsFooter(values.onRestore, values.onBack);
    column->addWidget(footer_);
    column->addStretch(1);
}

}  // namespace tess
