#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace tess::testing {

// The first and last columns of a picture that hold ink: any pixel further than a small step from
// `ground`; -1 for both where there is none.
struct InkSpan {
    int left = -1;
    int right = -1;
};

inline InkSpan inkSpan(const QImage& picture, const QColor& ground) {
    InkSpan span;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) > 30) {
                if (span.left < 0) span.left = x;
                span.right = x;
            }
        }
    }
    return span;
}

}  // namespace tess::testing
