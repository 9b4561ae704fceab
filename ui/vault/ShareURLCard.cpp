#include "ui/vault/ShareURLCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TextLabel.h"

namespace tess {

ShareURLCard::ShareURLCard(const QString& url, std::function<void()> onCopy, bool copied, QWidget* parent)
    : RoundedPanel(TessColors::surfaceVariant(), 14, Outline{TessColors::success(), 0.4}, parent), url_(url) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // The check mark at the system's default symbol size, not the size of the label beside it.
    checkMark_ = new SymbolView(QStringLiteral("checkmark.circle.fill"), systemFont(SystemTextStyle::body),
                                TessColors::success());
    heading->addWidget(checkMark_);
    heading->addWidget(
        TextLabel::unwrapped(QStringLiteral("File uploaded & encrypted"), TessFont::label(), TessColors::onSurface()));
    heading->addStretch(1);
    layout->addLayout(heading);

    layout->addWidget(new TextLabel(
        QStringLiteral("Share this link \u2014 the decryption key is embedded in the URL fragment."),
        TessFont::codeSmall(), TessColors::onSurfaceVar()));

    LinkCopyRow::Look look;
    look.padding = 12;
    look.maxLines = 2;
    look.cornerRadius = 10;
    look.fill = TessColors::inputBackground();
    look.outline = TessColors::inputBorder();
    look.outlineOpacity = 1;
    copyButton_ = new LinkCopyRow(url, std::move(onCopy), look);
    copyButton_->setCopied(copied);
    layout->addWidget(copyButton_);

    qrCode_ = new TessQRCodeView(url, kQRSize);
    layout->addWidget(qrCode_, 0, Qt::AlignHCenter);
}

}  // namespace tess
