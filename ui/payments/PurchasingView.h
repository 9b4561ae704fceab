#pragma once

#include <QWidget>

#include "ui/design/ActivitySpinner.h"

namespace tess {

// While a purchase runs: a large spinner and "Processing with Apple…" in the middle; no control.
class PurchasingView : public QWidget {
    Q_OBJECT
public:
    explicit PurchasingView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActivitySpinner spinner_;
    QWidget* indicator_;
};

}  // namespace tess
