#include "ui/notes/QRSheetView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/design/BarTextButton.h"
#include "ui/design/NoteQRCard.h"
#include "ui/design/ScrollPage.h"
#include "ui/design/SystemColors.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessFont.h"
#include "ui/notes/ShareSheet.h"
#include "ui/notes/SymbolTextButton.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

SrgbColor rgb(int red, int green, int blue, double opacity = 1) {
    return {red / 255.0, green / 255.0, blue / 255.0, opacity};
}

// The desktop's counterparts of the system colours this sheet is drawn with.
const TessColor& groupedBackground() {
    static const TessColor color(DynamicColor{rgb(0xF2, 0xF2, 0xF7), rgb(0x00, 0x00, 0x00)});
    return color;
}
const TessColor& secondaryLabel() {
    static const TessColor color(DynamicColor{rgb(0x3C, 0x3C, 0x43, 0.6), rgb(0xEB, 0xEB, 0xF5, 0.6)});
    return color;
}
const TessColor& primaryLabel() {
    static const TessColor color(DynamicColor{rgb(0x00, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF)});
    return color;
}
// The app's accent colour.
const TessColor& accent() {
    static const TessColor color(DynamicColor{rgb(0x00, 0x7A, 0xFF), rgb(0x0A, 0x84, 0xFF)});
    return color;
}

QWidget* navigationBar(TextLabel*& title, BarTextButton*& done, std::function<void()> onDone, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("qrSheetBar"));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(16, 10, 16, 10);
    QFont titleFont = systemFont(SystemTextStyle::headline);
    // Centred both ways, as the button's text is: the two lines share one middle.
    title = new TextLabel(QStringLiteral("QR Code"), titleFont, primaryLabel(), Qt::AlignCenter, 1,
                          PlainTextBlock::Wrap::words, bar);
    done = new BarTextButton(QStringLiteral("Done"), systemFont(SystemTextStyle::body), accent(), std::move(onDone), bar);
    done->setObjectName(QStringLiteral("qrSheetDone"));
    // The title keeps to the middle column, beside the button rather than under it; an empty
    // trailing column as wide as the button, with no spacing, keeps it centred on the bar.
    grid->setHorizontalSpacing(0);
    grid->addWidget(done, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(title, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, done->sizeHint().width());
    return bar;
}

}  // namespace

QRSheetView::QRSheetView(PendingNote note, std::function<void()> onDismiss, std::shared_ptr<ShareService> share,
                         QWidget* parent)
    : QWidget(parent), note_(std::move(note)), onDismiss_(std::move(onDismiss)), share_(std::move(share)) {
    setObjectName(QStringLiteral("qrSheetView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(navigationBar(
        titleLabel_, doneButton_,
        [this] {
            if (onDismiss_) onDismiss_();
        },
        this));

    // The card, its caption and the share control scroll when the sheet is too short for them.
    auto* scroll = new ScrollPage(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(24);
    column->addStretch(1);
    auto* cardRow = new QHBoxLayout();
    cardRow->setContentsMargins(24, 0, 24, 0);
    card_ = new NoteQRCard(QString::fromStdString(note_.shareURL()), std::nullopt, content);
    cardRow->addWidget(card_);
    column->addLayout(cardRow);
    column->addWidget(new TextLabel(QStringLiteral("Screenshot to save \u00B7 Tap QR to share"), TessFont::caption(),
                                    secondaryLabel(), Qt::AlignHCenter, 0, PlainTextBlock::Wrap::words, content));
    auto* shareRow = new QHBoxLayout();
    shareRow->setContentsMargins(32, 0, 32, 0);
    QFont shareFont = systemFont(SystemTextStyle::body);
    shareFont.setWeight(QFont::DemiBold);
    shareButton_ = new SymbolTextButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Share Link"), shareFont,
                                        TessColor(SystemColors::white()), accent(), [this] { shareLink(); }, content);
    shareRow->addWidget(shareButton_);
    column->addLayout(shareRow);
    column->addStretch(1);
    scroll->setPage(content);
    page->addWidget(scroll, 1);
}

void QRSheetView::shareLink() {
    // The link only, without subject or message.
    ShareSheet({note_.shareURL()}).present(*share_);
}

void QRSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), groupedBackground().resolve(this));
}

}  // namespace tess
