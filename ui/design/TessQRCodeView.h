#pragma once

#include <QString>
#include <QWidget>

#include "ui/design/QRPictureCache.h"

namespace tess {

// The QR code of a link on a white rounded square with 8 points of white around it, drawn on the
// device (no picture is ever fetched: the link carries its secret). When the link cannot be
// encoded, the "qrcode" symbol over "QR unavailable".
class TessQRCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 12;
    static constexpr qreal kInset = 8;
    static constexpr qreal kFailureSpacing = 6;

    TessQRCodeView(const QString& url, qreal size, QWidget* parent = nullptr);

    void setUrl(const QString& url);
    QString url() const { return url_; }
    qreal codeSize() const { return size_; }
    bool showsCode() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_;
    qreal size_;
    mutable QRPictureCache picture_;
};

}  // namespace tess
