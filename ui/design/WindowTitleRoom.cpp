#include "ui/design/WindowTitleRoom.h"

#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace tess {
namespace {

// One side of a title bar: up to three buttons (minimise, maximise, close) of about 28 px with the
// gaps between them and the bar's edge. The title is centred, so it needs this room on both sides.
constexpr int kButtonSide = 3 * 28 + 16;

}  // namespace

int WindowTitleRoom::widthFor(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 2 * kButtonSide;
}

void WindowTitleRoom::reserve(QDialog& dialog) {
    int width = widthFor(dialog.windowTitle());
    if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (grid == nullptr) {
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
        return;
    }
    // A message box sets its own fixed size from its layout's minimum each time it shows or its
    // text changes, whatever its minimum width says: a row across the layout carries the width.
    const QMargins layoutMargins = grid->contentsMargins();
    const QMargins boxMargins = box->contentsMargins();
    const int inner = width - layoutMargins.left() - layoutMargins.right() - boxMargins.left() - boxMargins.right();
    grid->addItem(new QSpacerItem(std::max(inner, 0), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

}  // namespace tess
