#pragma once

#include <QColor>

class QLineEdit;

namespace tess {

// Gives a frameless line edit its text and placeholder colours on a transparent base, in every
// palette group; does nothing when it already has them.
void setLineEditColors(QLineEdit& editor, const QColor& text, const QColor& placeholder);

}  // namespace tess
