#include "ui/teams/ListSection.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr qreal kCornerRadius = 10;

// The rows' card: the row colour behind them and a hairline between each two.
class RowCard : public QWidget {
public:
    explicit RowCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(card, TessColors::surfaceVariant().resolve(this));
        painter.setPen(QPen(TessColors::border().resolve(this), 0.5));
        const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* row : children) {
            if (!row->isVisible() || row->geometry().top() <= 0) continue;
            const qreal y = row->geometry().top() - 0.25;
            painter.drawLine(QPointF(ListSection::kSidePadding, y), QPointF(width(), y));
        }
    }
};

}  // namespace

ListSection::ListSection(const QString& header, QWidget* parent)
    : QWidget(parent),
      header_(new TextLabel(header, TessFont::sectionLabel(), TessColors::onSurfaceVar())),
      card_(new RowCard(this)),
      rowsLayout_(new QVBoxLayout(card_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* headerRow = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(headerRow);
    headerLayout->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    headerLayout->addWidget(header_);
    layout->addWidget(headerRow);
    layout->addWidget(card_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    card_->hide();
}

void ListSection::setHeader(const QString& header) { header_->setText(header); }

QString ListSection::header() const { return header_->text(); }

void ListSection::addRow(QWidget* row) {
    row->setMinimumHeight(kRowHeight);
    rowsLayout_->addWidget(row);
    card_->show();
}

void ListSection::clearRows() {
    for (QWidget* row : rows()) {
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // An empty card would show as an empty box under the header.
    card_->hide();
}

std::vector<QWidget*> ListSection::rows() const {
    std::vector<QWidget*> result;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        if (QWidget* row = rowsLayout_->itemAt(i)->widget()) result.push_back(row);
    }
    return result;
}

}  // namespace tess
