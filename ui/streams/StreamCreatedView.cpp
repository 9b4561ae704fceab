#include "ui/streams/StreamCreatedView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/streams/CliSnippets.h"
#include "ui/design/Announcer.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TextLabel.h"
#include "ui/streams/CLISnippetRow.h"

namespace tess {
namespace {

// The link and the command lines hold the stream's secret: clipboard managers are asked not to
// keep them.
const Pasteboard::Options kSecretCopy{std::nullopt, true};

QWidget* header(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SymbolView(QStringLiteral("dot.radiowaves.left.and.right"), SymbolView::Side{52},
                                     TessColors::primary(), box),
                      0, Qt::AlignHCenter);
    column->addWidget(new TextLabel(QStringLiteral("Stream Created"), TessFont::title(), TessColors::onSurface(),
                                    Qt::AlignHCenter, 0, PlainTextBlock::Wrap::words, box));
    column->addWidget(new TextLabel(QStringLiteral("Share this link. Anyone with it can read and write."),
                                    TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter, 0,
                                    PlainTextBlock::Wrap::words, box));
    return box;
}

QWidget* snippetsTitle(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("terminal"), systemFont(SystemTextStyle::caption),
                                  TessColors::onSurfaceVar(), box));
    row->addWidget(TextLabel::unwrapped(QStringLiteral("Pipe from CLI"), TessFont::codeSmall(),
                                        TessColors::onSurfaceVar(), Qt::AlignLeft | Qt::AlignVCenter, box));
    row->addStretch(1);
    return box;
}

}  // namespace

StreamCreatedView::StreamCreatedView(PendingStream pending, std::function<void()> onShare,
                                     std::function<void()> onDismiss, std::shared_ptr<Pasteboard> pasteboard,
                                     QWidget* parent)
    : QWidget(parent), pending_(std::move(pending)), pasteboard_(std::move(pasteboard)),
      snippets_(cliSnippets(pending_)) {
    const QString link = QString::fromStdString(pending_.shareURL());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 24);
    column->setSpacing(24);
    column->addWidget(header(this));
    historyBanner_ = new TessErrorBanner(QString(), this);
    historyBanner_->hide();
    column->addWidget(historyBanner_);

    linkRow_ = new LinkCopyRow(link, [this] { copyLink(); }, this);
    column->addWidget(linkRow_);
    qrCode_ = new TessQRCodeView(link, 160, this);
    column->addWidget(qrCode_, 0, Qt::AlignHCenter);

    auto* commands = new QVBoxLayout();
    commands->setSpacing(8);
    commands->addWidget(snippetsTitle(this));
    for (std::size_t i = 0; i < snippets_.size(); ++i) {
        auto* row = new CLISnippetRow(QString::fromStdString(snippets_[i]), false, [this, i] { copySnippet(i); }, this);
        snippetRows_.push_back(row);
        commands->addWidget(row);
    }
    column->addLayout(commands);

    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(10);
    shareButton_ = new TessButton(QStringLiteral("Share"), false, false, std::move(onShare), this);
    doneButton_ = new TessSecondaryButton(QStringLiteral("Done — Start Watching"), std::move(onDismiss), this);
    buttons->addWidget(shareButton_);
    buttons->addWidget(doneButton_);
    column->addLayout(buttons);
    column->addStretch(1);
}

void StreamCreatedView::copyLink() {
    pasteboard_->copyText(pending_.shareURL(), kSecretCopy);
    urlCopied_ = true;
    linkRow_->setCopied(true);
    Announcer::say(*this, QStringLiteral("Link copied"));
}

void StreamCreatedView::copySnippet(std::size_t index) {
    if (index >= snippets_.size()) return;
    pasteboard_->copyText(snippets_[index], kSecretCopy);
    copiedSnippet_ = snippets_[index];
    for (std::size_t i = 0; i < snippetRows_.size(); ++i) snippetRows_[i]->setCopied(snippets_[i] == *copiedSnippet_);
    Announcer::say(*this, QStringLiteral("Command copied"));
}

void StreamCreatedView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The focus goes to the link; a screen reader hears first what has happened.
    if (!event->spontaneous()) Announcer::say(*this, QStringLiteral("Stream Created. The link is ready."));
}

void StreamCreatedView::setHistoryError(const std::optional<std::string>& message) {
    historyBanner_->setMessage(message ? QString::fromStdString(*message) : QString());
    historyBanner_->setVisible(message.has_value());
}

}  // namespace tess
