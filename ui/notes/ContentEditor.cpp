#include "ui/notes/ContentEditor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include "ui/design/AccessibleControls.h"
#include "ui/design/FlatScrollBar.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"
#include "ui/design/UserEdits.h"

namespace tess {

ContentEditor::ContentEditor(const QString& placeholder, TextBinding text, QWidget* parent)
    : QWidget(parent), set_(std::move(text.set)), editor_(new QPlainTextEdit(this)) {
    editor_->setAccessibleName(placeholder);
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    placeholder_ = new TextLabel(placeholder, TessFont::body(), TessColors::onSurfaceDim(), Qt::AlignLeft, 0,
                                 PlainTextBlock::Wrap::words, this);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The editor is named by it already: read once.
    AccessibleControls::setDecorative(*placeholder_);

    editor_->setFrameShape(QFrame::NoFrame);
    FlatScrollBar::install(*editor_);
    editor_->setFont(TessFont::body());
    editor_->viewport()->setAutoFillBackground(false);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(palette);
    editor_->setTabChangesFocus(true);
    editor_->setPlainText(text.value);
    placeholder_->setVisible(text.value.isEmpty());
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { placeholder_->setVisible(editor_->toPlainText().isEmpty()); });
    UserEdits::follow(*editor_, [this](const QString& value) {
        if (set_) set_(value);
    });
}

void ContentEditor::setText(const QString& text) {
    UserEdits::write(*editor_, text);
}

QString ContentEditor::text() const { return editor_->toPlainText(); }

bool ContentEditor::showsPlaceholder() const { return !placeholder_->isHidden(); }

void ContentEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::inputBackground().resolve(this));
    QPainterPath outline;
    outline.addRoundedRect(outlineRect(QRectF(rect()), 1), kCornerRadius, kCornerRadius);
    painter.strokePath(outline, QPen(TessColors::inputBorder().resolve(this), 1));
    // The text colour follows the light or dark look like every other colour drawn here.
    const QColor text = TessColors::onSurface().resolve(this);
    if (editor_->palette().color(QPalette::Text) != text) {
        QPalette palette = editor_->palette();
        palette.setColor(QPalette::Text, text);
        editor_->setPalette(palette);
    }
}

void ContentEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Placed by hand rather than by a layout: the placeholder lies over the editor.
    editor_->setGeometry(rect().adjusted(12, 10, -12, -10));
    const int placeholderWidth = std::max(1, width() - 32);
    placeholder_->setGeometry(16, 14, placeholderWidth, placeholder_->heightForWidth(placeholderWidth));
}

}  // namespace tess
