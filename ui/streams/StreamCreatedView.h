#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/models/PendingStream.h"
#include "core/platform/Pasteboard.h"

namespace tess {

class CLISnippetRow;
class LinkCopyRow;
class TessButton;
class TessErrorBanner;
class TessQRCodeView;
class TessSecondaryButton;

// A new stream's face: its link (copied with one tap), the link's QR code drawn here, the command
// lines of the command-line tool each with a copy icon, "Share" and "Done — Start Watching". The
// copy marks belong to this face and start afresh each time it is built.
class StreamCreatedView : public QWidget {
    Q_OBJECT
public:
    StreamCreatedView(PendingStream pending, std::function<void()> onShare, std::function<void()> onDismiss,
                      std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    void copyLink();
    void copySnippet(std::size_t index);

    bool urlCopied() const { return urlCopied_; }
    const std::optional<std::string>& copiedSnippet() const { return copiedSnippet_; }
    const PendingStream& pending() const { return pending_; }

    LinkCopyRow* linkRow() const { return linkRow_; }
    TessQRCodeView* qrCode() const { return qrCode_; }
    const std::vector<CLISnippetRow*>& snippetRows() const { return snippetRows_; }
    TessButton* shareButton() const { return shareButton_; }
    // Shown when the history could not keep this one: its link here is then the only copy.
    void setHistoryError(const std::optional<std::string>& message);
    TessErrorBanner* historyBanner() const { return historyBanner_; }
    TessSecondaryButton* doneButton() const { return doneButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TessErrorBanner* historyBanner_ = nullptr;
    PendingStream pending_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::vector<std::string> snippets_;
    bool urlCopied_ = false;
    std::optional<std::string> copiedSnippet_;
    LinkCopyRow* linkRow_;
    TessQRCodeView* qrCode_;
    std::vector<CLISnippetRow*> snippetRows_;
    TessButton* shareButton_;
    TessSecondaryButton* doneButton_;
};

}  // namespace tess
