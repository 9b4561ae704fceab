#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tess {

class TextLabel;

// The navigation bar screens set for themselves: the title inline and centred (cut with "…" when
// it does not fit between the end controls), the surface colour behind it, always in the dark
// look, and optional controls at either end. The ends are placed again whenever a control is
// shown, hidden or asks for another size, so a control that appears late is still in reach.
class ScreenBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kSidePadding = 16;

    explicit ScreenBar(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // The title as drawn.
    const TextLabel* titleLabel() const { return title_; }
    // Places `control` at the trailing end (the bar owns it); null removes nothing.
    void setTrailing(QWidget* control);
    QWidget* trailing() const { return trailing_; }
    // Places `control` at the leading end (the bar owns it); null removes nothing.
    void setLeading(QWidget* control);
    QWidget* leading() const { return leading_; }

    QSize sizeHint() const override;

signals:
    // The sheet a bar tops is titled with it.
    void titleChanged(const QString& title);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(QWidget* control);
    void place();

    TextLabel* title_;
    QPointer<QWidget> trailing_;
    QPointer<QWidget> leading_;
};

}  // namespace tess
