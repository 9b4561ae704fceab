#pragma once

#include <QFont>
#include <QString>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A text button of a navigation bar ("Cancel", "Done", "Clear All"): the text alone, in a font and
// palette colour.
class BarTextButton : public TapTarget {
    Q_OBJECT
public:
    BarTextButton(const QString& text, const QFont& font, TessColor color, std::function<void()> action,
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
