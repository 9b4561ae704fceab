#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/design/TessColor.h"
#include "ui/design/TextBinding.h"

class QLineEdit;

namespace tess {

class FittedPlaceholderEdit;

// A text field inside a list row: no frame of its own, text in a palette colour resolved when
// drawn. Every edit writes through the binding; the caller pushes its value back with setText.
class ListTextField : public QWidget {
    Q_OBJECT
public:
    ListTextField(const QString& placeholder, TextBinding text, const QFont& font, TessColor color,
                  Qt::InputMethodHints hints = Qt::ImhNone, QWidget* parent = nullptr);

    // The cursor stays where it is when the text is already this value.
    void setText(const QString& text);
    QString text() const;
    void setAlignment(Qt::Alignment alignment);
    // What assistive tools call the field where its placeholder does not name it ("Slug"); the
    // placeholder is then its description.
    void setLabel(const QString& label);
    // What Return in the field runs; nothing when unset.
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }
    QLineEdit* editor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    std::function<void(const QString&)> set_;
    std::function<void()> onSubmit_;
    TessColor color_;
    FittedPlaceholderEdit* editor_;
};

}  // namespace tess
