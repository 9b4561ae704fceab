#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace tess {

// The sign-in title: the text in the default colour with a band gradient of the accent colour
// drawn inside the letters only; `phase` moves the gradient across, in units of the title's width.
class ShimmerTitle : public QWidget {
public:
    ShimmerTitle(const QString& text, const QFont& font, QWidget* parent = nullptr);

    void setPhase(double phase);
    double phase() const { return phase_; }
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    double phase_ = -1.0;
};

}  // namespace tess
