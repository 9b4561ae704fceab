#include "ui/notes/HistoryRowView.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

#include "core/notes/NoteLabels.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The "Expired" capsule.
class ExpiredBadge : public QWidget {
public:
    ExpiredBadge() {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(
            TextLabel::unwrapped(QStringLiteral("Expired"), TessFont::codeSmall(), TessColors::onSurfaceDim()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const qreal radius = height() / 2.0;
        capsule.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(capsule, TessColors::surfaceElevated().resolve(this));
    }
};

// A symbol and a text side by side, as a label with an icon.
QWidget* symbolLabel(const QString& symbol, TextLabel* text) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new SymbolView(symbol, TessFont::codeSmall(), TessColors::onSurfaceVar()));
    layout->addWidget(text);
    return box;
}

}  // namespace

HistoryRowView::HistoryRowView(LocalNote note, std::function<void()> onShare, std::function<void()> onReveal,
                               std::function<void()> onDelete, QWidget* parent)
    : TapTarget(nullptr, parent), note_(std::move(note)), onShare_(std::move(onShare)), onReveal_(std::move(onReveal)),
      onDelete_(std::move(onDelete)) {
    setAction([this] {
        if (onShare_) onShare_();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSidePadding, kVerticalPadding, kSidePadding, kVerticalPadding);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    title_ = new TextLabel(qs(historyTitle(note_)), TessFont::label(), TessColors::onSurface(),
                           Qt::AlignLeft | Qt::AlignVCenter);
    title_->setSingleLine();
    top->addWidget(title_, 1);
    if (note_.isExpired()) {
        expiredBadge_ = new ExpiredBadge;
        top->addWidget(expiredBadge_, 0, Qt::AlignVCenter);
    }
    layout->addLayout(top);

    link_ = new TextLabel(qs(note_.shareURL()), TessFont::codeSmall(), TessColors::primary(),
                          Qt::AlignLeft | Qt::AlignVCenter);
    link_->setOpacity(0.7);
    link_->setSingleLine();
    layout->addWidget(link_);

    auto* facts = new QHBoxLayout;
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(12);
    maxViews_ =
        TextLabel::unwrapped(qs(maxViewsText(note_.maxViews)), TessFont::codeSmall(), TessColors::onSurfaceVar());
    date_ = TextLabel::unwrapped(formattedDate(note_.createdAt), TessFont::codeSmall(), TessColors::onSurfaceVar());
    facts->addWidget(symbolLabel(QStringLiteral("eye"), maxViews_));
    facts->addWidget(symbolLabel(QStringLiteral("calendar"), date_));
    facts->addStretch(1);
    layout->addLayout(facts);

    setAccessibleName(title_->text());
}

QString HistoryRowView::formattedDate(double unixSeconds) {
    // Beyond about 3 million years either way a time is no moment a note was made.
    if (!std::isfinite(unixSeconds) || std::fabs(unixSeconds) > 1e14) return {};
    const auto milliseconds = static_cast<qint64>(std::llround(unixSeconds * 1000));
    const QDate date = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().date();
    return QLocale::system().toString(date, QStringLiteral("MMM d, yyyy"));
}

std::unique_ptr<QMenu> HistoryRowView::makeMenu() {
    auto menu = std::make_unique<QMenu>();
    if (onShare_) {
        menu->addAction(SystemSymbol::icon(QStringLiteral("square.and.arrow.up"), TessColors::primary().resolve(this)),
                        QStringLiteral("Share"), this, [share = onShare_] { share(); });
    }
    if (onReveal_) {
        menu->addAction(SystemSymbol::icon(QStringLiteral("eye"), TessColors::success().resolve(this)),
                        QStringLiteral("Reveal"), this, [reveal = onReveal_] { reveal(); });
    }
    if (onDelete_) {
        menu->addAction(SystemSymbol::icon(QStringLiteral("trash"), TessColors::error().resolve(this)),
                        QStringLiteral("Delete"), this, [remove = onDelete_] { remove(); });
    }
    return menu;
}

void HistoryRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surfaceVariant().resolve(this));
    const QColor separator = TessColors::inputBorder().resolve(this);
    painter.setPen(QPen(separator, 0.5));
    painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
    painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
}

void HistoryRowView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onDelete_) {
        event->accept();
        // The list replaces its rows later (deleteLater), so this row outlives the call.
        const auto remove = onDelete_;
        remove();
        return;
    }
    TapTarget::keyPressEvent(event);
}

void HistoryRowView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    const auto menu = makeMenu();
    menu->exec(event->globalPos());
}

}  // namespace tess
