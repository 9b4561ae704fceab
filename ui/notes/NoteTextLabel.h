#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include "ui/design/TessColor.h"

namespace tess {

// A label of the note screens: always plain text (data from outside is never read as markup),
// in a type-scale font and a palette colour resolved for the place it is drawn.
class NoteTextLabel : public QLabel {
public:
    NoteTextLabel(const QString& text, const QFont& font, TessColor color, QWidget* parent = nullptr);

    void setColor(TessColor color);
    // The colour's opacity multiplied by `opacity`.
    void setOpacity(qreal opacity);
    // Keeps the text on one line, cut with "…" where it does not fit.
    void setSingleLine();
    bool isSingleLine() const { return singleLine_; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();

    TessColor color_;
    qreal opacity_ = 1;
    bool singleLine_ = false;
};

}  // namespace tess
