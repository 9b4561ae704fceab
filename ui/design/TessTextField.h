#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/TextBinding.h"
#include "ui/design/TextEntryOptions.h"

class QLineEdit;

namespace tess {

// The single-line input, plain or secure (masked). Every edit writes through the binding; the
// caller pushes its value back with setText. The outline never changes, focused or not. A
// placeholder too wide for the field is drawn smaller, so that it is read whole.
class TessTextField : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 52;
    static constexpr qreal kCornerRadius = 8;
    static constexpr qreal kOutlineWidth = 0.5;
    static constexpr int kHorizontalPadding = 16;

    TessTextField(const QString& placeholder, TextBinding text, bool isSecure = false,
                  KeyboardType keyboardType = KeyboardType::standard,
                  Autocapitalization autocapitalization = Autocapitalization::sentences,
                  SubmitLabel submitLabel = SubmitLabel::done, QWidget* parent = nullptr);

    // The caller's value; the cursor stays where it is when the text is already this value.
    void setText(const QString& text);
    QString text() const;
    void setPlaceholder(const QString& placeholder);
    QString placeholder() const;
    // What assistive tools call the field where its placeholder does not name it ("User name").
    void setLabel(const QString& label);
    // The placeholder as drawn: at the field's font, or smaller where that is too wide for the
    // field (cut with "…" only below a smallest size).
    using Placeholder = FittedPlaceholderEdit::Shown;
    Placeholder shownPlaceholder() const;
    // Runs when the return key is pressed in the field; optional.
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }

    bool isSecure() const { return isSecure_; }
    QLineEdit* editor() const { return editor_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();
    void nameEditor();
    FittedPlaceholderEdit& fitted() const { return static_cast<FittedPlaceholderEdit&>(*editor_); }

    bool isSecure_;
    QString label_;
    std::function<void(const QString&)> set_;
    std::function<void()> onSubmit_;
    QLineEdit* editor_;
};

}  // namespace tess
