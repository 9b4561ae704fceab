#include "ui/teams/ListTextField.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/LineEditColors.h"
#include "ui/design/TessColors.h"
#include "ui/design/UserEdits.h"

namespace tess {
namespace {
// Smallest size a placeholder is shrunk to before it is cut with "…".
constexpr int kSmallestPlaceholderPixels = 11;
}  // namespace

ListTextField::ListTextField(const QString& placeholder, TextBinding text, const QFont& font, TessColor color,
                             Qt::InputMethodHints hints, QWidget* parent)
    : QWidget(parent), set_(std::move(text.set)), color_(std::move(color)), editor_(new FittedPlaceholderEdit(kSmallestPlaceholderPixels, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    editor_->setFrame(false);
    editor_->setFont(font);
    // Drawn by the editor, not kept as QLineEdit's own, which Qt would read out again as the
    // description of a field it already names.
    editor_->setPlaceholder(placeholder);
    editor_->setAccessibleName(placeholder);
    editor_->setInputMethodHints(hints);
    editor_->setText(text.value);
    setFocusProxy(editor_);
    UserEdits::follow(*editor_, [this](const QString& value) {
        if (set_) set_(value);
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] {
        if (!onSubmit_) return;
        // A copy: submitting may close the sheet this field is in.
        const auto submit = onSubmit_;
        submit();
    });
    applyColors();
}

void ListTextField::setText(const QString& text) {
    UserEdits::write(*editor_, text);
}

QString ListTextField::text() const { return editor_->text(); }

QLineEdit* ListTextField::editor() const { return editor_; }

void ListTextField::setLabel(const QString& label) {
    editor_->setAccessibleName(label);
    editor_->setAccessibleDescription(label == editor_->placeholder() ? QString() : editor_->placeholder());
}

void ListTextField::setAlignment(Qt::Alignment alignment) { editor_->setAlignment(alignment); }

void ListTextField::applyColors() {
    setLineEditColors(*editor_, color_.resolve(this), TessColors::onSurfaceDim().resolve(this));
    editor_->setPlaceholderColor(TessColors::onSurfaceDim().resolve(this));
}

void ListTextField::paintEvent(QPaintEvent*) {
    // Colours resolve when drawn: the editor follows the style of the place it is in now.
    applyColors();
}

}  // namespace tess
