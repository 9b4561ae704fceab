#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "core/notes/NoteRevealFeature.h"
#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

class QStackedWidget;
class QScrollArea;

namespace tess {

class ScreenBar;
class SymbolView;
class TextLabel;
class TapTarget;
class TessButton;
class TessErrorBanner;
class TessPill;
class TessTextField;

// The screen on which a recipient opens a note: a spinner while the metadata load, then the
// summary with "Reveal Note" (and the password field when the note has one), then the note's text,
// which a click copies; the error alone when the metadata could not be loaded. It runs on a store
// of its own for each presentation; the host closes it.
class NoteRevealView : public QWidget {
public:
    using FeatureStore = ScopedStore<NoteRevealFeature::State, NoteRevealFeature::Action>;

    enum class Face { background, loading, revealed, preReveal, error };

    NoteRevealView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard,
                   QWidget* parent = nullptr);
    ~NoteRevealView() override;

    // Which content the state asks for: the first of loading, revealed, pre-reveal and error that
    // holds, else the bare background.
    static Face faceFor(const NoteRevealFeature::State& state);

    Face face() const { return face_; }
    bool contentCopied() const { return contentCopied_; }
    const FeatureStore& store() const { return store_; }

    // The parts a test looks at.
    ScreenBar* navigationBar() const { return bar_; }
    TessButton* revealButton() const { return revealButton_; }
    TessTextField* passwordField() const { return passwordField_; }
    TessErrorBanner* errorBanner() const { return banner_; }
    TessPill* viewsLeftPill() const { return viewsLeftPill_; }
    TessPill* maxViewsPill() const { return maxViewsPill_; }
    SymbolView* summarySymbol() const { return summarySymbol_; }
    TextLabel* summaryTitle() const { return summaryTitle_; }
    QWidget* passwordNote() const { return passwordNote_; }
    TextLabel* viewNote() const { return viewNote_; }
    SymbolView* statusSymbol() const { return statusSymbol_; }
    TextLabel* statusText() const { return statusText_; }
    TextLabel* revealedTitle() const { return revealedTitle_; }
    TextLabel* noteText() const { return noteText_; }
    TapTarget* contentBlock() const { return contentBlock_; }
    SymbolView* copySymbol() const { return copySymbol_; }
    TextLabel* errorText() const { return errorText_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLoading();
    QWidget* buildPreReveal();
    QWidget* buildRevealed();
    QWidget* buildError();

    void render();
    void renderPreReveal(const NoteRevealFeature::State& state);
    void renderRevealed(const NoteRevealFeature::State& state);
    void copyContent();
    void reveal();

    FeatureStore store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::vector<Subscription> subscriptions_;
    Face face_ = Face::background;
    bool contentCopied_ = false;

    ScreenBar* bar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* backgroundPage_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* preRevealPage_ = nullptr;
    QScrollArea* revealedPage_ = nullptr;
    QWidget* errorPage_ = nullptr;

    SymbolView* summarySymbol_ = nullptr;
    TextLabel* summaryTitle_ = nullptr;
    TessPill* viewsLeftPill_ = nullptr;
    TessPill* maxViewsPill_ = nullptr;
    QWidget* passwordNote_ = nullptr;
    TextLabel* viewNote_ = nullptr;
    QWidget* passwordRow_ = nullptr;
    TessTextField* passwordField_ = nullptr;
    QWidget* bannerRow_ = nullptr;
    TessErrorBanner* banner_ = nullptr;
    TessButton* revealButton_ = nullptr;

    SymbolView* statusSymbol_ = nullptr;
    TextLabel* statusText_ = nullptr;
    TextLabel* revealedTitle_ = nullptr;
    TapTarget* contentBlock_ = nullptr;
    TextLabel* noteText_ = nullptr;
    SymbolView* copySymbol_ = nullptr;

    TextLabel* errorText_ = nullptr;
};

}  // namespace tess
