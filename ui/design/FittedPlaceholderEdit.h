#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>

namespace tess {

// A frameless single-line editor that draws its placeholder itself, placed as its text is aligned:
// one wider than the editor is drawn smaller until it fits, where QLineEdit would cut it off
// mid-word, and cut with "…" only below `smallestPixels`. The placeholder is kept here, not as
// QLineEdit's own, which Qt reads out as the editor's description whatever its name says: the owner
// names the editor and describes it with the placeholder where that says more than the name.
class FittedPlaceholderEdit : public QLineEdit {
    Q_OBJECT
public:
    struct Shown {
        QString text;
        QFont font;
    };

    explicit FittedPlaceholderEdit(int smallestPixels, QWidget* parent = nullptr);

    void setPlaceholder(const QString& text);
    QString placeholder() const { return placeholder_; }
    // Names the editor `name`, described by the placeholder where that says more than the name.
    void nameAs(const QString& name);
    // The placeholder as a description beside `name`: none where it only repeats the name, as
    // "Message…" does under "Message".
    static QString descriptionBeside(const QString& name, const QString& placeholder);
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
    QString placeholder_;
    QColor placeholderColor_;
    bool composing_ = false;
};

}  // namespace tess
