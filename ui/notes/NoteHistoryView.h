#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "core/notes/NoteHistoryFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "ui/design/SymbolPictureCache.h"
#include "ui/design/ValueListModel.h"
#include "ui/notes/HistoryRowView.h"

class QMenu;
class QMessageBox;
class QStackedWidget;

namespace tess {

class RowListView;
class ScreenBar;
class TessErrorBanner;
class TextLabel;
class TapTarget;

// The "Created Notes" screen: the notes this device created, newest first, each of which can be
// shared, revealed or deleted, and "Clear All" with its confirmation. Resharing and revealing are
// carried out by the host, which watches the feature's actions. The list paints only the rows in
// sight and changes only the rows that changed.
class NoteHistoryView : public QWidget {
public:
    using FeatureStore = ScopedStore<NoteHistoryFeature::State, NoteHistoryFeature::Action>;
    using RowModel = ValueListModel<LocalNote, HistoryRowView>;

    enum class Face { list, emptyState, loadError };

    explicit NoteHistoryView(FeatureStore store, QWidget* parent = nullptr);
    ~NoteHistoryView() override;

    static Face faceFor(const NoteHistoryFeature::State& state);

    Face face() const { return face_; }
    bool confirmDeleteAll() const { return confirmation_ != nullptr; }
    const FeatureStore& store() const { return store_; }

    // The parts a test looks at.
    ScreenBar* navigationBar() const { return bar_; }
    TapTarget* clearAllButton() const { return clearAll_; }
    // The open confirmation: of "Clear All", or of deleting the focused row with a key.
    QMessageBox* confirmation() const;
    RowListView* list() const { return list_; }
    int rowCount() const { return model_->rowCount(); }
    const HistoryRowView& row(int index) const { return model_->row(index); }
    TextLabel* loadErrorText() const { return loadErrorText_; }
    // Says that an earlier history could not be read and where it was kept, that notes kept
    // apart while the history was busy are back in it, and where those that could not be were kept.
    TessErrorBanner* keptAsideNotice() const { return keptAsideNotice_; }

    // The row's actions, in the order its menu shows them: Share, Reveal, Delete.
    std::unique_ptr<QMenu> rowMenu(int index);
    // As "Clear All" does: asks whether to delete the whole history.
    void askDeleteAll();

    // The notice's words for the files kept aside.
    static QString keptAsideText(const std::vector<std::string>& files);
    // The notice's words for notes kept apart while the history was busy.
    static QString recoveredText(std::size_t count);
    // The notice's words for records kept apart that could not be brought into the history.
    static QString keptAsideRecordsText(const std::vector<std::string>& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildList();
    QWidget* buildEmptyState();
    QWidget* buildLoadError();
    QWidget* buildKeptAsideNotice();
    void render();
    void renderKeptAside(const std::vector<std::string>& files, std::size_t recovered, const std::vector<std::string>& records);

    FeatureStore store_;
    std::vector<Subscription> subscriptions_;
    Face face_ = Face::list;

    ScreenBar* bar_ = nullptr;
    TapTarget* clearAll_ = nullptr;
    QWidget* noticeRow_ = nullptr;
    TessErrorBanner* keptAsideNotice_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    RowModel* model_ = nullptr;
    RowListView* list_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    TextLabel* loadErrorText_ = nullptr;
    QMessageBox* confirmation_ = nullptr;
    SymbolPictureCache symbols_;  // the rows' symbols, drawn once
};

}  // namespace tess
