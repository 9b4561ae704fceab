#pragma once

#include <QString>
#include <QWidget>

namespace tess {

class TextLabel;

// The navigation bar screens set for themselves: the title inline and centred, the
// surface colour behind it, always in the dark look, and optional controls at either end.
class ScreenBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kSidePadding = 16;

    explicit ScreenBar(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // Places `control` at the trailing end (the bar owns it); null removes nothing.
    void setTrailing(QWidget* control);
    QWidget* trailing() const { return trailing_; }
    // Places `control` at the leading end (the bar owns it); null removes nothing.
    void setLeading(QWidget* control);
    QWidget* leading() const { return leading_; }
    // Lays the end controls out again after one of them changed its size or visibility.
    void relayout() { place(); }

    QSize sizeHint() const override;

signals:
    // The sheet a bar tops is titled with it.
    void titleChanged(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    TextLabel* title_;
    QWidget* trailing_ = nullptr;
    QWidget* leading_ = nullptr;
};

}  // namespace tess
