#pragma once

#include <QAbstractButton>

namespace tess::widget {

// A symbol and a label on a purple capsule.
class CapsuleButton : public QAbstractButton {
public:
    CapsuleButton(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

}  // namespace tess::widget
