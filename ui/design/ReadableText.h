#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/design/FocusRing.h"

namespace tess {

// A text a screen reader reads when asked, not on its own: a stop for the keyboard over where the
// text is drawn, read as one read-only text with a name that says what it is ("Link") and the whole
// text in it, to move through. A window's plain labels are read with the window each time it comes
// back; this is read only where the user goes. It draws only its focus ring: what it stands over
// draws the text, and takes the clicks.
class ReadableText : public QWidget {
    Q_OBJECT
public:
    ReadableText(const QString& name, const QString& text, QWidget* parent);

    // Keeps it over `shown`, a widget beside it that draws the text, wherever that is laid out.
    void cover(QWidget& shown);

    QString text() const { return text_; }
    bool showsFocusRing() const { return ring_.shownOn(*this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QString text_;
    QPointer<QWidget> shown_;
    FocusRing ring_;
};

}  // namespace tess
