#pragma once
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "core/notes/NoteComposeFeature.h"
#include "core/platform/PlatformServices.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

class QMenu;
class QStackedLayout;

namespace tess {

class ContentEditor;
class MenuFaceButton;
class NoteCreatedView;
class RoundSymbolButton;
class ScrollPage;
class SegmentedControl;
class TessButton;
class TessErrorBanner;
class TessTextField;
class TextLabel;

// The screen of note composition: the form until a note is created, then the created note, and
// the QR sheet while the state asks for it. Every field is read from the store and every edit is
// written back through a binding action.
class NoteComposeView : public QWidget {
    Q_OBJECT
public:
    using ComposeStore = ScopedStore<NoteComposeFeature::State, NoteComposeFeature::Action>;

    NoteComposeView(ComposeStore store, PlatformServices services, QWidget* parent = nullptr);
    ~NoteComposeView() override;

    // The parts a test drives.
    TessTextField* titleField() const { return titleField_; }
    ContentEditor* contentEditor() const { return contentEditor_; }
    RoundSymbolButton* minusButton() const { return minusButton_; }
    RoundSymbolButton* plusButton() const { return plusButton_; }
    TextLabel* maxViewsLabel() const { return maxViewsLabel_; }
    MenuFaceButton* expiryButton() const { return expiryButton_; }
    QMenu* expiryMenu() const { return expiryMenu_; }
    SegmentedControl* noteTypeControl() const { return noteTypeControl_; }
    TextLabel* noteTypeHint() const { return noteTypeHint_; }
    TessTextField* passwordField() const { return passwordField_; }
    TextLabel* passwordHint() const { return passwordHint_; }
    TessErrorBanner* errorBanner() const { return errorBanner_; }
    TessButton* createButton() const { return createButton_; }
    QWidget* formFace() const;
    NoteCreatedView* createdView() const { return createdView_; }
    bool showsCreatedFace() const;
    QDialog* qrSheet() const { return qrSheet_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using State = NoteComposeFeature::State;

    QWidget* buildForm();
    QWidget* buildLimits(QWidget* parent);
    QWidget* buildNoteType(QWidget* parent);
    QWidget* buildPassword(QWidget* parent);
    void observe();
    void showFace(const std::optional<PendingNote>& created);
    void giveCreationHaptic(const std::optional<PendingNote>& created);
    void presentQRSheet(bool showing);
    void fillQRSheet();
    void send(NoteComposeFeature::Action action);

    ComposeStore store_;
    PlatformServices services_;

    QStackedLayout* faces_ = nullptr;
    ScrollPage* formScroll_ = nullptr;
    ScrollPage* createdScroll_ = nullptr;
    NoteCreatedView* createdView_ = nullptr;
    TessTextField* titleField_ = nullptr;
    ContentEditor* contentEditor_ = nullptr;
    RoundSymbolButton* minusButton_ = nullptr;
    RoundSymbolButton* plusButton_ = nullptr;
    TextLabel* maxViewsLabel_ = nullptr;
    MenuFaceButton* expiryButton_ = nullptr;
    QMenu* expiryMenu_ = nullptr;
    SegmentedControl* noteTypeControl_ = nullptr;
    TextLabel* noteTypeHint_ = nullptr;
    TessTextField* passwordField_ = nullptr;
    TextLabel* passwordHint_ = nullptr;
    TessErrorBanner* errorBanner_ = nullptr;
    TessButton* createButton_ = nullptr;
    QPointer<QDialog> qrSheet_;
    bool hasSeenCreatedNote_ = false;
    bool hasSeenNoteType_ = false;

    // Last, so they are dropped before the widgets they write to.
    std::vector<Subscription> subscriptions_;
};

}  // namespace tess
