#pragma once

#include <QFont>
#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A button that is only its text, in a font and palette colour.
class PlainTextButton : public TapTarget {
    Q_OBJECT
public:
    PlainTextButton(const QString& text, const QFont& font, TessColor color, std::function<void()> action,
                    QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    TessColor color_;
};

}  // namespace tess
