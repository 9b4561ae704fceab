#pragma once
#include <QWidget>

#include <optional>

#include "ui/design/TessColor.h"

namespace tess {

// A container drawn as a filled rounded rectangle, optionally outlined; its layout holds the content.
class RoundedPanel : public QWidget {
public:
    struct Outline {
        TessColor color;
        qreal opacity = 1;
    };

    RoundedPanel(TessColor fill, qreal cornerRadius, std::optional<Outline> outline = std::nullopt,
                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TessColor fill_;
    qreal cornerRadius_;
    std::optional<Outline> outline_;
};

}  // namespace tess
