#pragma once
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

    FaceTransition(QPixmap from, QPixmap to, bool scaleIn, QColor background, QWidget* over);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap from_;
    QPixmap to_;
    bool scaleIn_;
    QColor background_;
    qreal progress_ = 0;
};

}  // namespace tess
