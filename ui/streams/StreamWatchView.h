#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/platform/Pasteboard.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/streams/StreamWatchFeature.h"
#include "ui/notes/FaceTransition.h"

class QVBoxLayout;

namespace tess {

class ScreenBar;
class StreamChatList;
class StreamComposeBar;
class StreamLogView;
class StreamStatusRow;
class SymbolButton;
class TextLabel;

// The screen of one open stream: status row, messages (chat list or log, a choice of this screen
// alone), the last error and the compose bar, under a bar with copy, switch and close. It asks the
// feature to start and stop the stream as the sheet is shown and hidden; minimising the window is
// neither.
class StreamWatchView : public QWidget {
    Q_OBJECT
public:
    using Store = ScopedStore<StreamWatchFeature::State, StreamWatchFeature::Action>;

    // The presentation switch flips the screen inside an ease-in-out motion of this length.
    static constexpr int kSwitchMs = 200;

    // The toolbar as a state and presentation call for it.
    struct Toolbar {
        bool copy = false;
        QString switchSymbol;
        bool close = false;
        bool operator==(const Toolbar&) const = default;
    };

    StreamWatchView(Store store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    static QString navigationTitle(const StreamWatchFeature::State& state);
    static Toolbar toolbarFor(const StreamWatchFeature::State& state, bool isLogMode);

    bool isLogMode() const { return isLogMode_; }
    // Switches the presentation; on screen, the old one fades into the new one.
    void setLogMode(bool isLogMode);
    // The fade of the last switch while it runs, else null.
    FaceTransition* switchTransition() const;
    // The log text, as the copy button puts it on the pasteboard.
    void copyLog();

    ScreenBar* navigationBar() const { return bar_; }
    StreamStatusRow* statusRow() const { return status_; }
    StreamChatList* chatList() const { return chat_; }  // null in the log presentation
    StreamLogView* logView() const { return log_; }     // null in the chat presentation
    TextLabel* errorLine() const { return error_; }
    StreamComposeBar* composeBar() const { return compose_; }
    SymbolButton* copyButton() const { return copyButton_; }
    SymbolButton* switchButton() const { return switchButton_; }
    SymbolButton* closeButton() const { return closeButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Behind the messages: black under the log, the surface under the chat list.
    QColor ground() const;
    void buildMessagesArea();
    void showState(const StreamWatchFeature::State& state);
    void followMessages(bool restart);
    // Says what came since the screen last said anything: new messages, the stream's end.
    void sayNews(const StreamWatchFeature::State& state, bool restart);

    Store store_;
    std::shared_ptr<Pasteboard> pasteboard_;
    bool isLogMode_ = false;
    QVBoxLayout* layout_;
    ScreenBar* bar_;
    SymbolButton* copyButton_;
    SymbolButton* switchButton_;
    SymbolButton* closeButton_;
    StreamStatusRow* status_;
    StreamChatList* chat_ = nullptr;
    StreamLogView* log_ = nullptr;
    QWidget* errorBox_;
    TextLabel* error_;
    StreamComposeBar* compose_;
    QPointer<FaceTransition> switching_;
    std::optional<std::size_t> heardMessages_;
    bool heardClosed_ = false;
    Subscription shown_;
    Subscription messages_;
    Subscription stream_;
};

}  // namespace tess
