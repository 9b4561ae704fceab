#include "ui/design/FittedPlaceholderEdit.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "ui/design/TessFont.h"

namespace tess {

FittedPlaceholderEdit::FittedPlaceholderEdit(int smallestPixels, QWidget* parent)
    : QLineEdit(parent), smallestPixels_(smallestPixels) {}

void FittedPlaceholderEdit::setPlaceholder(const QString& text) {
    if (text == placeholder_) return;
    placeholder_ = text;
    update();
}

void FittedPlaceholderEdit::nameAs(const QString& name) {
    if (accessibleName() != name) setAccessibleName(name);
    const QString description = descriptionBeside(name, placeholder_);
    if (accessibleDescription() != description) setAccessibleDescription(description);
}

QString FittedPlaceholderEdit::descriptionBeside(const QString& name, const QString& placeholder) {
    QString said = placeholder.trimmed();
    if (said.endsWith(u'\u2026')) said.chop(1);
    return said.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0 ? QString() : placeholder;
}

void FittedPlaceholderEdit::setPlaceholderColor(const QColor& color) {
    if (color == placeholderColor_) return;
    placeholderColor_ = color;
    update();
}

QRect FittedPlaceholderEdit::placeholderArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    constexpr int kMargin = 2;  // QLineEdit's own space left and right of its text
    return contents.adjusted(kMargin, 0, -kMargin, 0);
}

FittedPlaceholderEdit::Shown FittedPlaceholderEdit::shownPlaceholder() const {
    const QString text = placeholder_;
    const int width = std::max(1, placeholderArea().width());
    const QFont shown = TessFont::shrunkToFit(font(), text, width, smallestPixels_);
    return {QFontMetrics(shown).elidedText(text, Qt::ElideRight, width), shown};
}

void FittedPlaceholderEdit::inputMethodEvent(QInputMethodEvent* event) {
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void FittedPlaceholderEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || composing_ || placeholder_.isEmpty()) return;
    const Shown shown = shownPlaceholder();
    const QRect area = placeholderArea();
    const QFontMetrics metrics(shown.font);
    // Vertically centred as QLineEdit centres its own line of text.
    const QRect line(area.x(), area.y() + (area.height() - metrics.height() + 1) / 2, area.width(), metrics.height());
    QPainter painter(this);
    painter.setFont(shown.font);
    painter.setPen(placeholderColor_);
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(line, (across ? across : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, shown.text);
}

}  // namespace tess
