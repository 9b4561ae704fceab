#pragma once

#include <QString>
#include <QWidget>

namespace tess {

// The inline error box: warning symbol beside the message, which wraps and is never cut. Screen
// readers say its message when it appears, when the message changes and when it is shown anew.
class TessErrorBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 10;
    static constexpr qreal kCornerSize = 8;
    static constexpr qreal kOutlineWidth = 0.5;
    static constexpr qreal kOutlineOpacity = 0.4;
    static constexpr QSize kSymbolSize{18, 17};

    explicit TessErrorBanner(const QString& message, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    // The message shown anew as it was (a second try refused as the first): said again.
    void sayAgain();
    QString message() const { return message_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    qreal textWidth(int width) const;

    QString message_;
};

}  // namespace tess
