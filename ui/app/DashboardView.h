#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "core/app/DashboardFeature.h"
#include "core/platform/PlatformServices.h"
#include "core/store/Dependencies.h"
#include "core/store/MainThreadExecutor.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "ui/app/SheetDialog.h"

class QVBoxLayout;
class QStackedLayout;

namespace tess {

class ActionCard;
class ActivityIndicator;
class CardButton;
class ChamferedPanel;
class InboxItemRow;
class NoteRowView;
class QRScannerSheet;
class RevealInputView;
class TessPill;
class TextLabel;

// The Notes tab's home: the header with inbox sync and QR scan, the credit balance, the two
// action cards, the reveal entry with its field, the own-devices inbox and the account's notes.
// It opens two sheets of its own: a composer on a store of its own for each opening (made from
// the dependencies given here), and the camera scanner whose result goes into the reveal field.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<DashboardFeature::State, DashboardFeature::Action>;

    DashboardView(FeatureStore store, Dependencies dependencies, std::shared_ptr<MainThreadExecutor> executor,
                  PlatformServices services, QWidget* parent = nullptr);
    ~DashboardView() override;

    // The Notes page became current: the account reloads unless a load is running.
    void appear();

    // What "NEW STREAM" asks of the host beyond hiding the reveal field (the streams tab and its
    // creation sheet are the host's).
    void setOnNewStream(std::function<void()> onNewStream) { onNewStream_ = std::move(onNewStream); }

    bool showingCompose() const { return showingCompose_; }
    bool showingQRScanner() const { return showingQRScanner_; }

    // The parts a test drives or looks at; null when not shown.
    CardButton* syncButton() const { return syncButton_; }
    bool syncShowsSpinner() const;
    CardButton* qrButton() const { return qrButton_; }
    QWidget* creditBox() const { return creditBox_; }
    TessPill* creditPill() const { return creditPill_; }
    TextLabel* creditLine() const { return creditLine_; }
    ActionCard* newNoteCard() const { return newNoteCard_; }
    ActionCard* newStreamCard() const { return newStreamCard_; }
    CardButton* revealButton() const { return revealButton_; }
    RevealInputView* revealField() const { return revealField_; }
    QWidget* inboxSection() const { return inboxSection_; }
    TextLabel* inboxBadge() const { return inboxBadge_; }
    const std::vector<InboxItemRow*>& inboxRows() const { return inboxRows_; }
    QWidget* notesSection() const { return notesSection_; }
    const std::vector<NoteRowView*>& noteRows() const { return noteRows_; }
    ChamferedPanel* emptyCard() const { return emptyCard_; }
    SheetDialog* composeSheet() const { return composeSheet_; }
    SheetDialog* scannerSheet() const { return scannerSheet_; }
    QRScannerSheet* scanner() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using State = DashboardFeature::State;

    QWidget* buildHeader();
    QWidget* buildCredits();
    QWidget* buildActionCards();
    CardButton* buildRevealButton();
    void observe();
    void showCredits(std::int64_t credits, std::int64_t freeCredits);
    void showRevealField(bool shown);
    void showSyncing(bool syncing);
    void renderInbox(const std::vector<SelfInboxItem>& items);
    void renderNotes();
    static void clear(QWidget* host);

    void newStream();
    void openCompose();
    void closeCompose();
    void openScanner();
    void closeScanner();
    void scanned(const QString& text);
    void send(DashboardFeature::Action action) const { store_.send(std::move(action)); }

    FeatureStore store_;
    Dependencies dependencies_;
    std::shared_ptr<MainThreadExecutor> executor_;
    PlatformServices services_;
    std::function<void()> onNewStream_;
    bool showingCompose_ = false;
    bool showingQRScanner_ = false;
    QPointer<SheetDialog> composeSheet_;
    QPointer<SheetDialog> scannerSheet_;

    QWidget* inboxHost_ = nullptr;
    QWidget* notesHost_ = nullptr;
    CardButton* syncButton_ = nullptr;
    QStackedLayout* syncFaces_ = nullptr;
    ActivityIndicator* syncSpinner_ = nullptr;
    CardButton* qrButton_ = nullptr;
    QWidget* creditBox_ = nullptr;
    TessPill* creditPill_ = nullptr;
    TextLabel* creditLine_ = nullptr;
    ActionCard* newNoteCard_ = nullptr;
    ActionCard* newStreamCard_ = nullptr;
    CardButton* revealButton_ = nullptr;
    RevealInputView* revealField_ = nullptr;
    QWidget* inboxSection_ = nullptr;
    TextLabel* inboxBadge_ = nullptr;
    std::vector<InboxItemRow*> inboxRows_;
    QWidget* notesSection_ = nullptr;
    std::vector<NoteRowView*> noteRows_;
    ChamferedPanel* emptyCard_ = nullptr;

    // Last, so they are dropped before the widgets they write to.
    std::vector<Subscription> subscriptions_;
};

}  // namespace tess
