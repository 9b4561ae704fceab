#pragma once

#include <QMainWindow>

namespace tess {

// The app's one window, phone-sized.
class TessarinWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kSize{390, 844};
    // The least size at which every screen keeps each control in view or a scroll away.
    static constexpr QSize kMinimumSize{340, 480};

    explicit TessarinWindow(QWidget* parent = nullptr);

    // Brings the window to the front, restored if it was minimised.
    void comeForward();
};

}  // namespace tess
