#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

// One symbol of the icon set at a fixed size, tinted with a palette colour resolved when drawn.
class NoteSymbolView : public QWidget {
public:
    NoteSymbolView(const QString& name, qreal pointSize, TessColor tint, QWidget* parent = nullptr);
    // A symbol as large as the text of `font` (given in pixels or points).
    NoteSymbolView(const QString& name, const QFont& font, TessColor tint, QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    void setTint(TessColor tint);
    QString symbol() const { return name_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    qreal pointSize_;
    TessColor tint_;
};

}  // namespace tess
