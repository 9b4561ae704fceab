#pragma once

#include <QFont>
#include <QString>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A text button of a navigation bar ("Cancel", "Done", "Clear All"): the text alone, in a font and
// palette colour, with room around it for the focus ring, which never touches the letters.
class BarTextButton : public TapTarget {
    Q_OBJECT
public:
    // From the edge to the text: the ring, then a clear line as wide.
    static constexpr int kHorizontalPadding = 6;
    static constexpr int kVerticalPadding = 5;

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
