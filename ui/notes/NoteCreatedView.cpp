#include "ui/notes/NoteCreatedView.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/design/Announcer.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/notes/SendToDevicesButton.h"
#include "ui/notes/SymbolTextButton.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

std::function<void()> orNothing(std::function<void()> callback) {
    return callback ? std::move(callback) : [] {};
}

QWidget* header(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        new SymbolView(QStringLiteral("checkmark.shield.fill"), SymbolView::Side{52}, TessColors::success(), box), 0,
        Qt::AlignHCenter);
    column->addWidget(new TextLabel(QStringLiteral("Note Created"), TessFont::title(), TessColors::onSurface(),
                                    Qt::AlignHCenter, 0, PlainTextBlock::Wrap::words, box));
    column->addWidget(new TextLabel(QStringLiteral("Share this link. It self-destructs after the view limit."),
                                    TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter, 0,
                                    PlainTextBlock::Wrap::words, box));
    return box;
}

}  // namespace

NoteCreatedView::NoteCreatedView(PendingNote note, Callbacks callbacks, bool isSendingToInbox, bool sentToInbox,
                                 std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), note_(std::move(note)), callbacks_(std::move(callbacks)), pasteboard_(std::move(pasteboard)) {
    setObjectName(QStringLiteral("noteCreatedView"));
    const QString link = QString::fromStdString(note_.shareURL());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(28);
    column->addStretch(1);
    column->addWidget(header(this));
    historyBanner_ = new TessErrorBanner(QString(), this);
    historyBanner_->hide();
    column->addWidget(historyBanner_);

    linkRow_ = new LinkCopyRow(link, [this] { copyLink(); }, this);
    column->addWidget(linkRow_);

    qrCode_ = new TessQRCodeView(link, 160, this);
    column->addWidget(qrCode_, 0, Qt::AlignHCenter);

    auto* actions = new QVBoxLayout();
    actions->setSpacing(10);
    shareButton_ = new TessButton(QStringLiteral("Share"), false, false, orNothing(callbacks_.onShare), this);
    actions->addWidget(shareButton_);
    sendButton_ = new SendToDevicesButton(isSendingToInbox, sentToInbox, orNothing(callbacks_.onSendToInbox), this);
    actions->addWidget(sendButton_);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    qrButton_ = new SymbolTextButton(QStringLiteral("qrcode"), QStringLiteral("QR Code"), TessFont::label(),
                                     TessColors::onSurface(), TessColors::surfaceVariant(),
                                     orNothing(callbacks_.onQR), this);
    doneButton_ = new TessSecondaryButton(QStringLiteral("Done"), orNothing(callbacks_.onDismiss), this);
    row->addWidget(qrButton_, 1, Qt::AlignVCenter);
    row->addWidget(doneButton_, 1, Qt::AlignVCenter);
    actions->addLayout(row);
    column->addLayout(actions);
    column->addStretch(1);
}

void NoteCreatedView::setSendState(bool isSendingToInbox, bool sentToInbox) {
    sendButton_->setState(isSendingToInbox, sentToInbox);
}

void NoteCreatedView::copyLink() {
    // The link carries the note's secret: it leaves the clipboard again after two minutes (unless
    // something else was copied since) and clipboard managers are asked not to keep it.
    pasteboard_->copyText(note_.shareURL(), Pasteboard::Options{.expiresAfter = kClipboardLifetime, .isSecret = true});
    urlCopied_ = true;
    linkRow_->setCopied(true);
    Announcer::say(*this, QStringLiteral("Link copied"));
}

void NoteCreatedView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The focus goes to the link; a screen reader hears first what has happened.
    if (!event->spontaneous()) Announcer::say(*this, QStringLiteral("Note Created. The link is ready."));
}

void NoteCreatedView::setHistoryError(const std::optional<std::string>& message) {
    historyBanner_->setMessage(message ? QString::fromStdString(*message) : QString());
    historyBanner_->setVisible(message.has_value());
}

}  // namespace tess
