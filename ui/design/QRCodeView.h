#pragma once

#include <QString>
#include <QWidget>

#include "ui/design/QRPictureCache.h"

namespace tess {

// A square QR code of a text, made on the device each time it is drawn; "QR unavailable" on
// white when the text cannot be encoded.
class QRCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 12;

    QRCodeView(const QString& content, qreal size, QWidget* parent = nullptr);

    void setContent(const QString& content);
    QString content() const { return content_; }
    qreal codeSize() const { return size_; }
    // Whether the content can be drawn as a code (otherwise the placeholder shows).
    bool showsCode() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString content_;
    qreal size_;
    mutable QRPictureCache picture_;
};

}  // namespace tess
