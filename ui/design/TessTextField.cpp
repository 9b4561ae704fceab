#include "ui/design/TessTextField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/LineEditColors.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/UserEdits.h"

namespace tess {
namespace {

// Smallest size a placeholder is shrunk to before it is cut with "…".
constexpr int kSmallestPlaceholderPixels = 11;

// The field's editor. It reports the return-key label to input methods, which QLineEdit has no
// setting for.
class FieldEditor : public FittedPlaceholderEdit {
public:
    FieldEditor(SubmitLabel label, QWidget* parent)
        : FittedPlaceholderEdit(kSmallestPlaceholderPixels, parent), label_(label) {}

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnterKeyType) return static_cast<int>(enterKeyType(label_));
        return QLineEdit::inputMethodQuery(query);
    }

private:
    SubmitLabel label_;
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
    fitted().setPlaceholder(placeholder);
    nameEditor();
    if (isSecure_) {
        // A secure field takes no keyboard or capitalisation settings; Password mode marks it
        // sensitive, before its first text, which assistive tools then never hear in the clear.
        editor_->setEchoMode(QLineEdit::Password);
    } else {
        editor_->setInputMethodHints(tess::inputMethodHints(keyboardType, autocapitalization));
    }
    editor_->setText(text.value);
    setFocusProxy(editor_);
    UserEdits::follow(*editor_, [this](const QString& value) {
        if (set_) set_(value);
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
    UserEdits::write(*editor_, text);
}

QString TessTextField::text() const { return editor_->text(); }

void TessTextField::setPlaceholder(const QString& placeholder) {
    fitted().setPlaceholder(placeholder);
    nameEditor();
}

QString TessTextField::placeholder() const { return fitted().placeholder(); }

void TessTextField::setLabel(const QString& label) {
    label_ = label;
    nameEditor();
}

// The editor is what takes the focus and the typing, so it carries the field's name.
void TessTextField::nameEditor() { fitted().nameAs(label_.isEmpty() ? fitted().placeholder() : label_); }

QSize TessTextField::sizeHint() const { return {240, kHeight}; }

QSize TessTextField::minimumSizeHint() const { return {2 * kHorizontalPadding + 40, kHeight}; }

TessTextField::Placeholder TessTextField::shownPlaceholder() const {
    return static_cast<const FieldEditor*>(editor_)->shownPlaceholder();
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
