#pragma once
#include <functional>
#include <memory>

#include <QWidget>

#include "core/models/PendingNote.h"
#include "core/platform/ShareService.h"

namespace tess {

class BarTextButton;
class NoteQRCard;
class SymbolTextButton;
class TextLabel;

// The QR sheet of a created note: the note's link as a QR card drawn on the device, and a control
// that shares the link. Its "Done" asks the presenter to close it.
class QRSheetView : public QWidget {
    Q_OBJECT
public:
    QRSheetView(PendingNote note, std::function<void()> onDismiss, std::shared_ptr<ShareService> share,
                QWidget* parent = nullptr);

    NoteQRCard* card() const { return card_; }
    BarTextButton* doneButton() const { return doneButton_; }
    TextLabel* titleLabel() const { return titleLabel_; }
    SymbolTextButton* shareButton() const { return shareButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void shareLink();

    PendingNote note_;
    std::function<void()> onDismiss_;
    std::shared_ptr<ShareService> share_;
    NoteQRCard* card_ = nullptr;
    BarTextButton* doneButton_ = nullptr;
    TextLabel* titleLabel_ = nullptr;
    SymbolTextButton* shareButton_ = nullptr;
};

}  // namespace tess
