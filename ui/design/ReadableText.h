#pragma once

#include <QMargins>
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
    // Over `shown`, which draws the text, less `inset`: beside it in its parent (a control is
    // read as one thing, so not inside it), after it for Tab, wherever it is laid out, and gone
    // with it.
    ReadableText(const QString& name, const QString& text, QWidget& shown, QMargins inset = {});

    QString text() const { return text_; }
    bool showsFocusRing() const { return ring_.shownOn(*this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void standBeside();

    QString text_;
    QPointer<QWidget> shown_;
    QMargins inset_;
    FocusRing ring_;
};

}  // namespace tess
