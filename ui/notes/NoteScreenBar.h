#pragma once

#include <QString>
#include <QWidget>

namespace tess {

class TextLabel;

// The navigation bar the note screens set for themselves: the title inline and centred, the
// surface colour behind it, always in the dark look, and an optional control at the trailing end.
class NoteScreenBar : public QWidget {
public:
    static constexpr int kHeight = 44;
    static constexpr int kSidePadding = 16;

    explicit NoteScreenBar(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    // Places `control` at the trailing end (the bar owns it); null removes nothing.
    void setTrailing(QWidget* control);
    QWidget* trailing() const { return trailing_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    TextLabel* title_;
    QWidget* trailing_ = nullptr;
};

}  // namespace tess
