#include "ui/streams/StreamStatusRow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/ActivitySpinner.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kSpacing = 8;
constexpr qreal kDot = 8;
constexpr qreal kVerticalInset = 8;
constexpr qreal kSideInset = 16;

QString connectingText() { return QStringLiteral("Connecting…"); }
QString liveText() { return QStringLiteral("Live"); }

}  // namespace

StreamStatusRow::StreamStatusRow(QWidget* parent) : QWidget(parent), spinner_(new ActivitySpinner(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    QWidget::hide();
}

StreamStatusRow::Kind StreamStatusRow::kindFor(bool isConnected, bool isClosed, bool isJoinAbandoned) {
    if (isConnected) return Kind::live;
    return isClosed || isJoinAbandoned ? Kind::none : Kind::connecting;
}

std::optional<QString> StreamStatusRow::nameText(bool isChat, const std::optional<QString>& displayName) {
    if (!isChat || !displayName) return std::nullopt;
    return QStringLiteral("· ") + *displayName;
}

void StreamStatusRow::setStatus(Kind kind, const std::optional<QString>& name) {
    // A line that changes where it shows is read out; one that comes into sight is, as it shows.
    const bool news = isVisible() && (kind != kind_ || name != name_);
    kind_ = kind;
    name_ = name;
    setAccessibleName(texts().join(u' '));
    setVisible(kind != Kind::none);
    // A row that becomes visible only with its window starts turning then (showEvent).
    spinner_->setRunning(kind == Kind::connecting && isVisible());
    if (news && isVisible()) readOut();
    update();
}

QStringList StreamStatusRow::texts() const {
    switch (kind_) {
        case Kind::connecting: return {connectingText()};
        case Kind::live: return name_ ? QStringList{liveText(), *name_} : QStringList{liveText()};
        case Kind::none: break;
    }
    return {};
}

QSize StreamStatusRow::sizeHint() const {
    const qreal line = std::max<qreal>(QFontMetricsF(TessFont::codeSmall()).lineSpacing(), ActivitySpinner::kDiameter);
    return {375, static_cast<int>(std::ceil(line + 2 * kVerticalInset))};
}

void StreamStatusRow::showEvent(QShowEvent*) {
    spinner_->setRunning(kind_ == Kind::connecting);
    readOut();
}

void StreamStatusRow::readOut() {
    if (kind_ == Kind::none) return;
    AccessibleAnnouncement::alert(*this);
}

void StreamStatusRow::hideEvent(QHideEvent*) { spinner_->setRunning(false); }

void StreamStatusRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), TessColors::surfaceVariant().resolve(this));
    painter.setFont(TessFont::codeSmall());
    const QFontMetricsF metrics(TessFont::codeSmall());
    const qreal middle = height() / 2.0;
    auto drawText = [&](qreal x, const QString& text, const QColor& color) {
        const qreal w = metrics.horizontalAdvance(text);
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return x + w;
    };
    if (kind_ == Kind::connecting) {
        const qreal total = ActivitySpinner::kDiameter + kSpacing + metrics.horizontalAdvance(connectingText());
        const qreal left = (width() - total) / 2;
        spinner_->paint(painter, QPointF(left + ActivitySpinner::kDiameter / 2, middle), 1,
                        TessColors::primary().resolve(this));
        drawText(left + ActivitySpinner::kDiameter + kSpacing, connectingText(), TessColors::onSurfaceVar().resolve(this));
    } else if (kind_ == Kind::live) {
        const QColor success = TessColors::success().resolve(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(success);
        // At the start of the readable column, as the messages below.
        const qreal left = ReadableColumn::within(rect(), static_cast<int>(kSideInset)).left() + kSideInset;
        painter.drawEllipse(QRectF(left, middle - kDot / 2, kDot, kDot));
        qreal x = drawText(left + kDot + kSpacing, liveText(), success);
        if (name_) drawText(x + kSpacing, *name_, TessColors::onSurfaceVar().resolve(this));
    }
}

}  // namespace tess
