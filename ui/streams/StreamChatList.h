#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "core/models/StreamMessage.h"

class QAccessibleInterface;
class QPlainTextEdit;

namespace tess {

class StreamChatDelegate;
class StreamMessageModel;

// The chat presentation of a stream: bubbles in the feature's order, the empty state and the
// closed banner, painted by one delegate (never a widget per message). After the first showing,
// a change of the message count scrolls the last bubble to the bottom and closing scrolls the
// banner there; both wait until the list has been laid out, once per turn of the event loop.
class StreamChatList : public QListView {
    Q_OBJECT
public:
    // `copy` puts a bubble's content on the pasteboard.
    explicit StreamChatList(std::function<void(const std::string&)> copy, QWidget* parent = nullptr);

    // Follows the feature's messages and closed flag; the first call only shows them.
    void follow(const std::vector<StreamMessage>& messages, bool isClosed);
    // Another stream: forgets every row and mark and shows `messages` as a first showing.
    void restart(const std::vector<StreamMessage>& messages, bool isClosed);

    StreamMessageModel* messageModel() const { return model_; }
    StreamChatDelegate* chatDelegate() const { return delegate_; }

    // Copies the bubble in `row` as its copy icon does; returns whether the row is a message.
    bool copyRow(int row);
    // Opens the read-only text over the bubble in `row` for selecting (closing any other).
    bool openSelection(int row);
    QPlainTextEdit* selectionEditor() const;
    int selectionRow() const { return selection_.isValid() ? selection_.row() : -1; }

    // The list and its messages to assistive tools (a QAccessible factory).
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

    // The row the last scroll brought to the bottom, and whether one is still waiting.
    int lastScrollTarget() const { return lastScrollTarget_; }
    bool scrollPending() const { return scroll_.isActive(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollLater(int row);
    void scrollNow();
    void closeSelection();

    std::function<void(const std::string&)> copy_;
    StreamMessageModel* model_;
    StreamChatDelegate* delegate_;
    QPersistentModelIndex selection_;
    QTimer scroll_;
    std::optional<std::size_t> shownCount_;
    bool shownClosed_ = false;
    int scrollTarget_ = -1;
    int lastScrollTarget_ = -1;
};

}  // namespace tess
