#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/foundation/Clock.h"
#include "core/platform/PlatformServices.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/streams/StreamsTabFeature.h"
#include "ui/design/SymbolPictureCache.h"
#include "ui/design/ValueListModel.h"
#include "ui/streams/StreamRowView.h"

class QMenu;
class QMessageBox;

class QStackedWidget;

namespace tess {

class BarTextButton;
class RowListView;
class ScreenBar;
class StreamCreateView;
class StreamWatchView;
class SymbolButton;

// The Streams tab: the streams this device created (or an invitation to create one), "+" and
// "Clear All" in the bar, and three sheets over it: the creation form, the stream screen and the
// share dialog of a stream link. The sheets are window-modal dialogs; "Cancel" and "Done" dismiss
// them through the feature, any other way of closing one only clears its flag. The list paints only
// the rows in sight; Delete or Backspace on a row asks before the stream's only key is forgotten.
class StreamsTabView : public QWidget {
    Q_OBJECT
public:
    using Store = ScopedStore<StreamsTabFeature::State, StreamsTabFeature::Action>;
    using RowModel = ValueListModel<LocalStream, StreamRowView>;

    StreamsTabView(Store store, PlatformServices services, QWidget* parent = nullptr);
    ~StreamsTabView() override;

    // The clock a row asks, when it is drawn, whether its stream has expired (the system's by default).
    void setClock(Clock clock);

    ScreenBar* navigationBar() const { return bar_; }
    SymbolButton* plusButton() const { return plus_; }
    BarTextButton* clearAllButton() const { return clearAll_; }
    QWidget* emptyState() const { return empty_; }
    BarTextButton* emptyCreateButton() const { return emptyCreate_; }
    RowListView* list() const { return list_; }
    int rowCount() const { return model_->rowCount(); }
    const StreamRowView& row(int index) const { return model_->row(index); }
    // The row's actions, in the order its menu shows them: "Share", "Delete".
    std::unique_ptr<QMenu> rowMenu(int index);
    // The open question of deleting the focused row, if any.
    QMessageBox* deleteConfirmation() const;

    QDialog* createSheet() const { return createSheet_; }
    StreamCreateView* createView() const { return createView_; }
    BarTextButton* cancelButton() const { return cancel_; }
    QDialog* watchSheet() const { return watchSheet_; }
    StreamWatchView* watchView() const { return watchView_; }
    BarTextButton* doneButton() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEmptyState();
    RowListView* buildList();
    void showStreams(const std::vector<LocalStream>& streams);
    void showCreateSheet(bool shown);
    void showWatchSheet(bool shown);
    void showShare(const std::optional<std::string>& shareURL);
    QDialog* makeSheet(QWidget* content, std::function<void()> closedOtherwise);
    void closeSheet(QPointer<QDialog>& sheet);

    Store store_;
    PlatformServices services_;
    ScreenBar* bar_;
    SymbolButton* plus_;
    BarTextButton* clearAll_;
    QStackedWidget* pages_;
    QWidget* empty_ = nullptr;
    BarTextButton* emptyCreate_ = nullptr;
    RowModel* model_ = nullptr;
    RowListView* list_ = nullptr;
    SymbolPictureCache symbols_;  // the rows' chevrons, drawn once
    Clock clock_ = Clock::liveValue();
    QPointer<QDialog> createSheet_;
    StreamCreateView* createView_ = nullptr;
    BarTextButton* cancel_ = nullptr;
    QPointer<QDialog> watchSheet_;
    StreamWatchView* watchView_ = nullptr;
    BarTextButton* done_ = nullptr;
    bool sharing_ = false;
    Subscription streams_;
    Subscription create_;
    Subscription watch_;
    Subscription share_;
};

}  // namespace tess
