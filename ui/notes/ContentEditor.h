#pragma once
#include <QString>
#include <QWidget>

#include "ui/design/TextBinding.h"

class QPlainTextEdit;

namespace tess {

class TextLabel;

// The note's multi-line text: a rounded input box with a placeholder shown only while the text is
// empty (whitespace counts as text). Every edit writes through the binding.
class ContentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 180;
    static constexpr qreal kCornerRadius = 12;

    ContentEditor(const QString& placeholder, TextBinding text, QWidget* parent = nullptr);

    // The caller's value; leaves the editor alone when it already shows it.
    void setText(const QString& text);
    QString text() const;
    bool showsPlaceholder() const;
    QPlainTextEdit* editor() const { return editor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void(const QString&)> set_;
    QPlainTextEdit* editor_;
    TextLabel* placeholder_;
};

}  // namespace tess
