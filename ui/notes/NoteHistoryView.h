#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "core/notes/NoteHistoryFeature.h"
#include "core/store/Store.h"
#include "core/store/Subscription.h"

class QMessageBox;
class QStackedWidget;
class QScrollArea;
class QVBoxLayout;

namespace tess {

class HistoryRowView;
class ScreenBar;
class TextLabel;
class TapTarget;

// The "Created Notes" screen: the notes this device created, newest first, each of which can be
// shared, revealed or deleted, and "Clear All" with its confirmation. Resharing and revealing are
// carried out by the host, which watches the feature's actions.
class NoteHistoryView : public QWidget {
public:
    using FeatureStore = Store<NoteHistoryFeature::State, NoteHistoryFeature::Action>;

    enum class Face { list, emptyState, loadError };

    explicit NoteHistoryView(std::shared_ptr<FeatureStore> store, QWidget* parent = nullptr);
    ~NoteHistoryView() override;

    static Face faceFor(const NoteHistoryFeature::State& state);

    Face face() const { return face_; }
    bool confirmDeleteAll() const { return confirmation_ != nullptr; }
    FeatureStore& store() const { return *store_; }

    // The parts a test looks at.
    ScreenBar* navigationBar() const { return bar_; }
    TapTarget* clearAllButton() const { return clearAll_; }
    QMessageBox* confirmation() const { return confirmation_; }
    std::vector<HistoryRowView*> rows() const;
    TextLabel* loadErrorText() const { return loadErrorText_; }

    // As "Clear All" does: asks whether to delete the whole history.
    void askDeleteAll();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildEmptyState();
    QWidget* buildLoadError();
    void renderNotes(const std::vector<LocalNote>& notes);
    void render();
    void confirmationClosed(bool deleteAll);

    std::shared_ptr<FeatureStore> store_;
    std::vector<Subscription> subscriptions_;
    Face face_ = Face::list;

    ScreenBar* bar_ = nullptr;
    TapTarget* clearAll_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* listPage_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    TextLabel* loadErrorText_ = nullptr;
    QMessageBox* confirmation_ = nullptr;
};

}  // namespace tess
