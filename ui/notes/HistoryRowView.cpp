#include "ui/notes/HistoryRowView.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

#include "core/foundation/LocalDate.h"
#include "core/notes/NoteLabels.h"
#include "ui/design/RowGround.h"
#include "ui/design/SymbolPictureCache.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kBadgePaddingX = 6;
constexpr qreal kBadgePaddingY = 2;
constexpr qreal kBadgeGap = 8;
constexpr qreal kSymbolGap = 4;
constexpr qreal kFactGap = 12;

QString qs(const std::string& text) { return QString::fromStdString(text); }

qreal lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// Symbols beside a text are about as tall as the text's cap height plus descender room.
qreal symbolSide(const QFont& font) { return std::round(font.pixelSize() * 1.2); }

qreal titleLineHeight() {
    return std::max(lineHeight(TessFont::label()), lineHeight(TessFont::codeSmall()) + 2 * kBadgePaddingY);
}

qreal factsLineHeight() { return std::max(lineHeight(TessFont::codeSmall()), symbolSide(TessFont::codeSmall())); }

// One line of `text`, cut with "…" to `width`, vertically centred in `box`.
void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(line, Qt::ElideRight, box.width()));
}

// A symbol and its text side by side; returns the width taken.
qreal drawFact(QPainter& painter, SymbolPictureCache& symbols, QPointF at, qreal height, const QString& symbol,
               const QString& text, const QColor& color) {
    const QFont& font = TessFont::codeSmall();
    const qreal side = symbolSide(font);
    symbols.paint(painter, QRectF(at.x(), at.y() + (height - side) / 2, side, side), symbol, color);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    drawLine(painter, QRectF(at.x() + side + kSymbolGap, at.y(), textWidth + 1, height), text, font, color);
    return side + kSymbolGap + textWidth;
}

}  // namespace

HistoryRowView::HistoryRowView(LocalNote note)
    : note_(std::move(note)), title_(qs(historyTitle(note_))), link_(qs(note_.shareURL())),
      maxViews_(qs(tess::maxViewsText(note_.maxViews))), date_(formattedDate(note_.createdAt)), expired_(note_.isExpired()) {}

QString HistoryRowView::accessibleDescription() const {
    QStringList details{maxViews_, date_};
    if (expired_) details.prepend(QStringLiteral("Expired"));
    details.removeAll(QString());
    return details.join(QStringLiteral(", "));
}

int HistoryRowView::height() {
    const qreal content = titleLineHeight() + lineHeight(TessFont::codeSmall()) + factsLineHeight() + 2 * kLineSpacing;
    return static_cast<int>(std::ceil(content)) + 2 * kVerticalPadding;
}

QString HistoryRowView::formattedDate(double unixSeconds) {
    return QString::fromStdString(abbreviatedDate(unixSeconds, QLocale::system().name().toStdString()));
}

void HistoryRowView::paint(QPainter& painter, const QStyleOptionViewItem& option, SymbolPictureCache& symbols) const {
    const QWidget* look = option.widget;
    const QRectF rect(option.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRowGround(painter, option);
    painter.setPen(QPen(TessColors::inputBorder().resolve(look), 0.5));
    painter.drawLine(QPointF(rect.left(), rect.top() + 0.25), QPointF(rect.right() + 1, rect.top() + 0.25));
    painter.drawLine(QPointF(rect.left(), rect.bottom() + 1 - 0.25), QPointF(rect.right() + 1, rect.bottom() + 1 - 0.25));

    const qreal left = rect.left() + kSidePadding;
    const qreal width = std::max<qreal>(0, rect.width() - 2 * kSidePadding);
    qreal top = rect.top() + kVerticalPadding;

    // Title, with the "Expired" capsule at the end.
    const qreal titleHeight = titleLineHeight();
    qreal titleWidth = width;
    if (expired_) {
        const QFont& font = TessFont::codeSmall();
        const QString badge = QStringLiteral("Expired");
        const QSizeF size(QFontMetricsF(font).horizontalAdvance(badge) + 2 * kBadgePaddingX,
                          lineHeight(font) + 2 * kBadgePaddingY);
        const QRectF capsule(left + width - size.width(), top + (titleHeight - size.height()) / 2, size.width(),
                             size.height());
        QPainterPath path;
        path.addRoundedRect(capsule, size.height() / 2, size.height() / 2);
        painter.fillPath(path, TessColors::surfaceElevated().resolve(look));
        drawLine(painter, capsule.adjusted(kBadgePaddingX, 0, 0, 0), badge, font, TessColors::onSurfaceDim().resolve(look));
        titleWidth = std::max<qreal>(0, titleWidth - size.width() - kBadgeGap);
    }
    drawLine(painter, QRectF(left, top, titleWidth, titleHeight), title_, TessFont::label(),
             TessColors::onSurface().resolve(look));
    top += titleHeight + kLineSpacing;

    // The share link.
    QColor linkColor = TessColors::primary().resolve(look);
    linkColor.setAlphaF(linkColor.alphaF() * 0.7F);
    const qreal linkHeight = lineHeight(TessFont::codeSmall());
    drawLine(painter, QRectF(left, top, width, linkHeight), link_, TessFont::codeSmall(), linkColor);
    top += linkHeight + kLineSpacing;

    // View limit and date.
    const QColor factColor = TessColors::onSurfaceVar().resolve(look);
    const qreal factsHeight = factsLineHeight();
    const qreal taken = drawFact(painter, symbols, QPointF(left, top), factsHeight, QStringLiteral("eye"), maxViews_, factColor);
    drawFact(painter, symbols, QPointF(left + taken + kFactGap, top), factsHeight, QStringLiteral("calendar"), date_, factColor);
    painter.restore();
}

}  // namespace tess
