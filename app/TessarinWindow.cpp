#include "app/TessarinWindow.h"

namespace tess {

TessarinWindow::TessarinWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tessarin"));
    setMinimumSize(kMinimumSize);
    resize(kSize);
}

void TessarinWindow::comeForward() {
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

}  // namespace tess
