#include "ui/streams/StreamRowView.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

constexpr qreal kDot = 8;
constexpr qreal kSpacing = 12;
constexpr qreal kLineSpacing = 3;
constexpr qreal kSideInset = 16;
constexpr qreal kVerticalInset = 12;

qreal chevronSide() { return QFontMetricsF(systemFont(SystemTextStyle::caption)).height(); }

}  // namespace

StreamRowView::StreamRowView(LocalStream stream, Actions actions, QWidget* parent)
    : TapTarget(actions.onTap, parent), stream_(std::move(stream)), actions_(std::move(actions)),
      isExpired_(stream_.isExpired()) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(titleText(stream_));
}

QString StreamRowView::titleText(const LocalStream& stream) {
    return stream.title ? QString::fromStdString(*stream.title) : QStringLiteral("Untitled Stream");
}

QString StreamRowView::expiryText(const LocalStream& stream, bool isExpired) {
    if (isExpired) return QStringLiteral("Expired");
    // The first ten characters as stored (a date), never cut inside a character.
    const QString expiry = QString::fromStdString(stream.expiresAt);
    return QStringLiteral("expires ") + expiry.left(10);
}

std::unique_ptr<QMenu> StreamRowView::makeMenu() {
    auto menu = std::make_unique<QMenu>();
    QAction* share = menu->addAction(SystemSymbol::icon(QStringLiteral("square.and.arrow.up"),
                                                        TessColors::primary().resolve(this)),
                                     QStringLiteral("Share"));
    connect(share, &QAction::triggered, this, [this] {
        if (actions_.onShare) actions_.onShare();
    });
    QAction* remove = menu->addAction(SystemSymbol::icon(QStringLiteral("trash"), TessColors::error().resolve(this)),
                                      QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this] {
        if (actions_.onDelete) actions_.onDelete();
    });
    return menu;
}

void StreamRowView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    std::unique_ptr<QMenu> menu = makeMenu();
    menu->exec(event->globalPos());
}

QSize StreamRowView::sizeHint() const {
    const qreal lines = QFontMetricsF(TessFont::label()).lineSpacing() + kLineSpacing +
                        QFontMetricsF(TessFont::codeSmall()).lineSpacing();
    return {375, static_cast<int>(std::ceil(lines + 2 * kVerticalInset))};
}

void StreamRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), TessColors::surfaceVariant().resolve(this));
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), TessColors::inputBorder().resolve(this));
    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush((isExpired_ ? TessColors::onSurfaceDim() : TessColors::primary()).resolve(this));
    painter.drawEllipse(QRectF(kSideInset, middle - kDot / 2, kDot, kDot));

    const qreal side = chevronSide();
    const qreal left = kSideInset + kDot + kSpacing;
    const qreal textWidth = std::max<qreal>(1, width() - left - kSpacing - side - kSideInset);
    const QFontMetricsF title(TessFont::label());
    const QFontMetricsF small(TessFont::codeSmall());
    const qreal top = middle - (title.lineSpacing() + kLineSpacing + small.lineSpacing()) / 2;
    painter.setFont(TessFont::label());
    painter.setPen(TessColors::onSurface().resolve(this));
    painter.drawText(QRectF(left, top, textWidth, title.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title.elidedText(titleText(stream_), Qt::ElideRight, textWidth));
    painter.setFont(TessFont::codeSmall());
    painter.setPen((isExpired_ ? TessColors::error() : TessColors::onSurfaceVar()).resolve(this));
    painter.drawText(QRectF(left, top + title.lineSpacing() + kLineSpacing, textWidth, small.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, expiryText(stream_, isExpired_));
    SystemSymbol::paint(painter, QRectF(width() - kSideInset - side, middle - side / 2, side, side),
                        QStringLiteral("chevron.right"), TessColors::onSurfaceDim().resolve(this));
}

}  // namespace tess
