#pragma once

#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

class ActivitySpinner;

// A stand-alone spinner, centred in its widget and tinted with a palette colour; it runs while
// shown.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(TessColor tint, qreal scale = 1.0, QWidget* parent = nullptr);

    bool isRunning() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TessColor tint_;
    qreal scale_;
    ActivitySpinner* spinner_;
};

}  // namespace tess
