#include "ui/design/TessTextField.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "ui/design/LineEditColors.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

// Smallest size a placeholder is shrunk to before it is cut with "…".
constexpr int kSmallestPlaceholderPixels = 11;

// The field's editor. It reports the return-key label to input methods, which QLineEdit has no
// setting for, and draws the placeholder itself: a placeholder wider than the field is drawn
// smaller until it fits, where QLineEdit would cut it off mid-word.
class FieldEditor : public QLineEdit {
public:
    FieldEditor(SubmitLabel label, QWidget* parent) : QLineEdit(parent), label_(label) {}

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnterKeyType) return static_cast<int>(enterKeyType(label_));
        return QLineEdit::inputMethodQuery(query);
    }

    void setPlaceholderColor(const QColor& color) {
        if (color == placeholderColor_) return;
        placeholderColor_ = color;
        update();
    }

    // Where the placeholder goes: the line QLineEdit would draw it on.
    QRect placeholderArea() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents =
            style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
        constexpr int kMargin = 2;  // QLineEdit's own space left and right of its text
        return contents.adjusted(kMargin, 0, -kMargin, 0);
    }

    TessTextField::Placeholder placeholder() const {
        const QString text = placeholderText();
        const int width = std::max(1, placeholderArea().width());
        const QFont shown = TessFont::shrunkToFit(font(), text, width, kSmallestPlaceholderPixels);
        return {QFontMetrics(shown).elidedText(text, Qt::ElideRight, width), shown};
    }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override {
        composing_ = !event->preeditString().isEmpty();
        QLineEdit::inputMethodEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (!text().isEmpty() || composing_ || placeholderText().isEmpty()) return;
        const TessTextField::Placeholder shown = placeholder();
        const QRect area = placeholderArea();
        const QFontMetrics metrics(shown.font);
        // Vertically centred as QLineEdit centres its own line of text.
        const QRect line(area.x(), area.y() + (area.height() - metrics.height() + 1) / 2, area.width(),
                         metrics.height());
        QPainter painter(this);
        painter.setFont(shown.font);
        painter.setPen(placeholderColor_);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.text);
    }

private:
    SubmitLabel label_;
    QColor placeholderColor_;
    bool composing_ = false;
};

}  // namespace

TessTextField::TessTextField(const QString& placeholder, TextBinding text, bool isSecure, KeyboardType keyboardType,
                             Autocapitalization autocapitalization, SubmitLabel submitLabel, QWidget* parent)
    : QWidget(parent), isSecure_(isSecure), set_(std::move(text.set)), editor_(new FieldEditor(submitLabel, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    layout->addWidget(editor_);
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor_->setFont(TessFont::body());
    editor_->setPlaceholderText(placeholder);
    nameEditor();
    editor_->setText(text.value);
    if (isSecure_) {
        // A secure field takes no keyboard or capitalisation settings; Password mode marks it sensitive.
        editor_->setEchoMode(QLineEdit::Password);
    } else {
        editor_->setInputMethodHints(tess::inputMethodHints(keyboardType, autocapitalization));
    }
    setFocusProxy(editor_);
    // Every change but the caller's own writes through: typing, and text an assistive tool puts in
    // (Qt's accessible line edit sets the text as a program would).
    connect(editor_, &QLineEdit::textChanged, this, [this](const QString& value) {
        if (!pushing_ && set_) set_(value);
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit_) {
            const auto submit = onSubmit_;
            submit();
        }
    });
    applyColors();
}

void TessTextField::setText(const QString& text) {
    if (editor_->text() == text) return;
    pushing_ = true;
    editor_->setText(text);
    pushing_ = false;
}

QString TessTextField::text() const { return editor_->text(); }

void TessTextField::setPlaceholder(const QString& placeholder) {
    editor_->setPlaceholderText(placeholder);
    nameEditor();
}

void TessTextField::setLabel(const QString& label) {
    label_ = label;
    nameEditor();
}

// The editor is what takes the focus and the typing, so it carries the field's name.
void TessTextField::nameEditor() {
    const QString name = label_.isEmpty() ? editor_->placeholderText() : label_;
    if (editor_->accessibleName() != name) editor_->setAccessibleName(name);
}

QSize TessTextField::sizeHint() const { return {240, kHeight}; }

QSize TessTextField::minimumSizeHint() const { return {2 * kHorizontalPadding + 40, kHeight}; }

TessTextField::Placeholder TessTextField::shownPlaceholder() const {
    return static_cast<const FieldEditor*>(editor_)->placeholder();
}

void TessTextField::applyColors() {
    const QColor text = TessColors::onSurface().resolve(this);
    QColor placeholder = text;
    placeholder.setAlphaF(0.35f);
    // QLineEdit's own placeholder stays invisible: the editor draws it, fitted to the field.
    setLineEditColors(*editor_, text, Qt::transparent);
    static_cast<FieldEditor*>(editor_)->setPlaceholderColor(placeholder);
}

void TessTextField::paintEvent(QPaintEvent*) {
    // Colours resolve when drawn: the editor follows the style of the place it is in now.
    applyColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    painter.fillPath(fill, TessColors::inputBackground().resolve(this));
    QPainterPath outline;
    outline.addRoundedRect(outlineRect(rect(), kOutlineWidth), kCornerRadius, kCornerRadius);
    QPen pen(TessColors::inputBorder().resolve(this), kOutlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(outline, pen);
}

}  // namespace tess
