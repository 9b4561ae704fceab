#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "core/models/PendingNote.h"
#include "core/platform/Pasteboard.h"

namespace tess {

class LinkCopyRow;
class SendToDevicesButton;
class SymbolTextButton;
class TessButton;
class TessErrorBanner;
class TessQRCodeView;
class TessSecondaryButton;

// The compose screen's face once a note exists: its link (copied with one tap, removed from the
// clipboard again after two minutes), its QR code, and share, send-to-my-devices, QR Code and Done.
// It owns no store; every action goes to a callback.
class NoteCreatedView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onShare;
        std::function<void()> onQR;
        std::function<void()> onSendToInbox;
        std::function<void()> onDismiss;
    };

    static constexpr std::chrono::seconds kClipboardLifetime{120};

    NoteCreatedView(PendingNote note, Callbacks callbacks, bool isSendingToInbox, bool sentToInbox,
                    std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    void setSendState(bool isSendingToInbox, bool sentToInbox);
    bool urlCopied() const { return urlCopied_; }
    const PendingNote& note() const { return note_; }

    LinkCopyRow* linkRow() const { return linkRow_; }
    TessQRCodeView* qrCode() const { return qrCode_; }
    TessButton* shareButton() const { return shareButton_; }
    // Shown when the history could not keep this one: its link here is then the only copy.
    void setHistoryError(const std::optional<std::string>& message);
    TessErrorBanner* historyBanner() const { return historyBanner_; }
    SendToDevicesButton* sendButton() const { return sendButton_; }
    SymbolTextButton* qrButton() const { return qrButton_; }
    TessSecondaryButton* doneButton() const { return doneButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TessErrorBanner* historyBanner_ = nullptr;
    void copyLink();

    PendingNote note_;
    Callbacks callbacks_;
    std::shared_ptr<Pasteboard> pasteboard_;
    bool urlCopied_ = false;
    LinkCopyRow* linkRow_ = nullptr;
    TessQRCodeView* qrCode_ = nullptr;
    TessButton* shareButton_ = nullptr;
    SendToDevicesButton* sendButton_ = nullptr;
    SymbolTextButton* qrButton_ = nullptr;
    TessSecondaryButton* doneButton_ = nullptr;
};

}  // namespace tess
