#include "ui/design/NoteQRCard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/BuildConfig.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/QRCodeView.h"
#include "ui/design/StyledShadowEffect.h"
#include "ui/design/SystemColors.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

QFont titleFont() { return systemFont(SystemTextStyle::headline); }
QFont hostFont() { return systemFont(SystemTextStyle::caption); }
QFont linkFont() { return TessFont::mono(10, QFont::Normal); }

}  // namespace

struct NoteQRCard::Layout {
    qreal innerWidth = 0;
    std::optional<PlainTextBlock> title;
    PlainTextBlock link;
    qreal codeTop = 0;
    qreal hostTop = 0;
    qreal linkTop = 0;
    qreal height = 0;
};

NoteQRCard::NoteQRCard(const QString& shareURL, const std::optional<QString>& title, QWidget* parent)
    : QWidget(parent), shareURL_(shareURL), title_(title), code_(new QRCodeView(shareURL, kCodeSize, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setGraphicsEffect(new StyledShadowEffect(this, QColor(0, 0, 0, 26), 10, QPointF(0, 4)));
}

QString NoteQRCard::hostName() { return QUrl(QString::fromUtf8(build::kWebOrigin)).host(); }

NoteQRCard::Layout NoteQRCard::layout(int width) const {
    const qreal inner = std::max<qreal>(1, width - 2 * kPadding);
    Layout result{inner, std::nullopt, PlainTextBlock(shareURL_, linkFont(), inner, kLinkLines), 0, 0, 0, 0};
    qreal y = kPadding;
    if (title_) {
        result.title.emplace(*title_, titleFont(), inner, kTitleLines);
        y += result.title->height() + kSpacing;
    }
    result.codeTop = y;
    y += kCodeSize + kSpacing;
    result.hostTop = y;
    y += QFontMetricsF(hostFont()).lineSpacing() + kSpacing;
    result.linkTop = y;
    y += result.link.height() + kPadding;
    result.height = y;
    return result;
}

QStringList NoteQRCard::titleLines() const {
    const auto l = layout(width());
    return l.title ? l.title->lines() : QStringList();
}

QStringList NoteQRCard::linkLines() const { return layout(width()).link.lines(); }

int NoteQRCard::heightForWidth(int width) const { return static_cast<int>(std::ceil(layout(width).height)); }

QSize NoteQRCard::sizeHint() const {
    // As wide as its widest line wants, within a phone-sized width.
    qreal wanted = std::max(kCodeSize, QFontMetricsF(linkFont()).horizontalAdvance(shareURL_));
    if (title_) wanted = std::max(wanted, QFontMetricsF(titleFont()).horizontalAdvance(*title_));
    const int width = static_cast<int>(std::ceil(std::min<qreal>(wanted, 342))) + 2 * kPadding;
    return {width, heightForWidth(width)};
}

QSize NoteQRCard::minimumSizeHint() const {
    const int width = static_cast<int>(kCodeSize) + 2 * kPadding;
    return {width, heightForWidth(width)};
}

void NoteQRCard::resizeEvent(QResizeEvent*) {
    const auto l = layout(width());
    code_->move(static_cast<int>(std::round((width() - kCodeSize) / 2)), static_cast<int>(std::round(l.codeTop)));
}

void NoteQRCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    painter.setClipPath(card);
    painter.fillRect(rect(), SystemColors::white());

    const auto l = layout(width());
    if (l.title) {
        painter.setPen(SystemColors::black());
        // The block is centred in the column; its lines are centred too.
        l.title->paint(painter, QPointF(kPadding, kPadding), Qt::AlignHCenter);
    }
    painter.setPen(SystemColors::gray());
    painter.setFont(hostFont());
    painter.drawText(QRectF(kPadding, l.hostTop, l.innerWidth, QFontMetricsF(hostFont()).lineSpacing()),
                     Qt::AlignCenter | Qt::TextSingleLine, hostName());
    l.link.paint(painter, QPointF(kPadding, l.linkTop), Qt::AlignHCenter);
}

}  // namespace tess
