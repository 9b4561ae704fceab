#pragma once
#include <QString>

#include <functional>

#include "ui/vault/RoundedPanel.h"

namespace tess {

class LinkCopyRow;
class SymbolView;
class TessQRCodeView;

// The link of a finished upload: a heading, the hint that the key is in the fragment, the link
// as a copy button (two lines at most; the whole link is copied) and its QR code, drawn here.
class ShareURLCard : public RoundedPanel {
public:
    static constexpr qreal kQRSize = 140;

    ShareURLCard(const QString& url, std::function<void()> onCopy, bool copied, QWidget* parent = nullptr);

    QString url() const { return url_; }
    LinkCopyRow* copyButton() const { return copyButton_; }
    TessQRCodeView* qrCode() const { return qrCode_; }
    SymbolView* checkMark() const { return checkMark_; }

private:
    QString url_;
    SymbolView* checkMark_;
    LinkCopyRow* copyButton_;
    TessQRCodeView* qrCode_;
};

}  // namespace tess
