#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>

namespace tess {

// A frameless single-line editor that draws its placeholder itself: one wider than the editor is
// drawn smaller until it fits, where QLineEdit would cut it off mid-word, and cut with "…" only
// below `smallestPixels`. The placeholder stays the editor's own (assistive tools read it there);
// QLineEdit's drawing of it is made invisible by the colours the owner gives (setLineEditColors
// with a transparent placeholder).
class FittedPlaceholderEdit : public QLineEdit {
    Q_OBJECT
public:
    struct Shown {
        QString text;
        QFont font;
    };

    explicit FittedPlaceholderEdit(int smallestPixels, QWidget* parent = nullptr);

    void setPlaceholderColor(const QColor& color);
    // The placeholder as drawn at the editor's width now.
    Shown shownPlaceholder() const;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the placeholder goes: the line QLineEdit would draw it on.
    QRect placeholderArea() const;

    int smallestPixels_;
    QColor placeholderColor_;
    bool composing_ = false;
};

}  // namespace tess
