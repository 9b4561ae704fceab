#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tess {

// The launch screen: a pulsing key, the product name with a light band sweeping across it, and
// "ENCRYPTED NETWORK". Purely visual; the animations run only while it is shown.
class SplashView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 3000;
    static constexpr qreal kBandWidth = 0.6;

    explicit SplashView(QWidget* parent = nullptr);

    // Where the band starts, in widths of the name (-1 to 2), and the key's opacity (0.3 to 1).
    qreal shimmerPhase() const { return shimmerPhase_; }
    qreal iconOpacity() const { return iconOpacity_; }
    bool isAnimating() const;
    // Holds the picture still at the given values (for pictures of it).
    void freezeAt(qreal shimmerPhase, qreal iconOpacity);

    static QFont titleFont();
    static QFont subtitleFont();

signals:
    // A frame of the splash was painted.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal shimmerPhase_ = -1.0;
    qreal iconOpacity_ = 0.3;
    bool frozen_ = false;
    QVariantAnimation* shimmer_;
    QVariantAnimation* pulse_;
};

}  // namespace tess
