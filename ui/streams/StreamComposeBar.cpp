#include "ui/streams/StreamComposeBar.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

#include "ui/design/ActivitySpinner.h"
#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/LineEditColors.h"
#include "ui/design/ReadableColumn.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/UserEdits.h"

namespace tess {
namespace {

constexpr int kSpacing = 10;
constexpr int kSpinnerFrame = 28;
constexpr int kTopLine = 1;
constexpr int kSmallestPlaceholderPixels = 11;

bool isTrimmed(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

qreal sendSymbolSize() { return QFontMetricsF(systemFont(SystemTextStyle::title3)).height(); }

}  // namespace

StreamComposeBar::StreamComposeBar(std::function<void(const QString&)> setText, std::function<void()> onSend,
                                   QWidget* parent)
    : QWidget(parent), setText_(std::move(setText)), onSend_(std::move(onSend)), field_(new FittedPlaceholderEdit(kSmallestPlaceholderPixels, this)),
      send_(new SymbolButton(QStringLiteral("arrow.up.circle.fill"), TessColors::onSurfaceDim(), sendSymbolSize(), {}, this)),
      spinner_(new ActivitySpinner(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field_->setPlaceholder(QStringLiteral("Message…"));
    field_->setFont(TessFont::body());
    field_->setFrame(false);
    field_->nameAs(QStringLiteral("Message"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    send_->setAction([this] {
        if (!isBlank(field_->text())) onSend_();
    });
    send_->setIconName(QStringLiteral("Send"));
    UserEdits::follow(*field_, [this](const QString& text) {
        setText_(text);
        refresh();
    });
    connect(field_, &QLineEdit::returnPressed, this, &StreamComposeBar::submit);
    refresh();
}

bool StreamComposeBar::isBlank(const QString& text) {
    for (QChar c : text) {
        if (!isTrimmed(c)) return false;
    }
    return true;
}

void StreamComposeBar::setText(const QString& text) {
    UserEdits::write(*field_, text);
    refresh();
}

void StreamComposeBar::setSending(bool isSending) {
    if (isSending == isSending_) return;
    isSending_ = isSending;
    refresh();
}

void StreamComposeBar::submit() {
    if (!isBlank(field_->text())) onSend_();
}

void StreamComposeBar::refresh() {
    const bool blank = isBlank(field_->text());
    // Send reached by Tab goes away while sending: typing goes on in the field, not in the next control.
    if (send_->hasFocus() && (isSending_ || blank)) field_->setFocus(Qt::OtherFocusReason);
    send_->setVisible(!isSending_);
    send_->setEnabled(!blank);
    send_->setTint(blank ? TessColors::onSurfaceDim() : TessColors::primary());
    spinner_->setRunning(isSending_ && isVisible());
    update();
}

void StreamComposeBar::followStyle() {
    const QColor placeholder = TessColors::onSurfaceDim().resolve(this);
    setLineEditColors(*field_, TessColors::onSurface().resolve(this), placeholder);
    field_->setPlaceholderColor(placeholder);
}

QRect StreamComposeBar::column() const { return ReadableColumn::within(rect(), kSideInset); }

void StreamComposeBar::place() {
    const int control = kSpinnerFrame;
    const QRect across = column();
    // Below the top line, which runs the whole width: the field would paint over it.
    field_->setGeometry(across.left() + kSideInset, kTopLine,
                        std::max(0, across.width() - 2 * kSideInset - kSpacing - control), height() - kTopLine);
    const QSize hint = send_->sizeHint();
    send_->setGeometry(across.right() + 1 - kSideInset - control + (control - hint.width()) / 2,
                       (height() - hint.height()) / 2, hint.width(), hint.height());
}

void StreamComposeBar::resizeEvent(QResizeEvent*) { place(); }

void StreamComposeBar::showEvent(QShowEvent*) { refresh(); }

void StreamComposeBar::hideEvent(QHideEvent*) { spinner_->setRunning(false); }

void StreamComposeBar::paintEvent(QPaintEvent*) {
    followStyle();  // the field's colours follow the look the bar is drawn in
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), TessColors::surfaceVariant().resolve(this));
    painter.fillRect(QRect(0, 0, width(), kTopLine), TessColors::inputBorder().resolve(this));
    const QRectF control(column().right() + 1 - kSideInset - kSpinnerFrame, (height() - kSpinnerFrame) / 2.0, kSpinnerFrame,
                         kSpinnerFrame);
    if (isSending_) {
        spinner_->paint(painter, control.center(), 1, TessColors::primary().resolve(this));
    }
}

}  // namespace tess
