#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace tess {

class TextLabel;

// A vertical layout filling `box` edge to edge with `spacing` between its items.
QVBoxLayout* column(QWidget* box, int spacing);
// The small code-face caption above a form field.
TextLabel* fieldLabel(const QString& text, QWidget* parent);

}  // namespace tess
