#pragma once
#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace tess {

// A short cross-fade drawn over a screen whose face has just been switched: the old face fades
// out while the new one fades in, optionally growing from 95 % about its centre. Purely visual;
// it lets every mouse event through and removes itself when done.
class FaceTransition : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 250;

    FaceTransition(QPixmap from, QPixmap to, bool scaleIn, QColor background, QWidget* over,
                   int durationMs = kDurationMs, const QEasingCurve& curve = QEasingCurve::InOutQuad);

    // The timing curve of an ease-in-out motion: slow at both ends, fastest in the middle.
    static QEasingCurve easeInOut();

    QVariantAnimation* animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap from_;
    QPixmap to_;
    bool scaleIn_;
    QColor background_;
    qreal progress_ = 0;
    QVariantAnimation* animation_;
};

}  // namespace tess
