#pragma once

#include <QPlainTextEdit>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/models/StreamMessage.h"

class QTextCursor;

namespace tess {

// The terminal-style presentation of a stream: every content on its own line in green on black,
// "waiting for output…" before anything came, the closing marker once the stream closed. Messages
// that land at the end are appended; the text is set again only when one lands before the end.
// On a wide window the lines keep the readable column, centred, the black and the bar spanning.
class StreamLogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit StreamLogView(QWidget* parent = nullptr);

    // The contents in order, one line feed between two, none after the last.
    static std::string logText(const std::vector<StreamMessage>& messages);
    static QString closedMarker() { return QStringLiteral("\n[stream closed]"); }
    static QString waitingText() { return QStringLiteral("waiting for output…"); }

    // Follows the feature's messages and closed flag; the first call only shows them.
    void follow(const std::vector<StreamMessage>& messages, bool isClosed);
    // Another stream: shows `messages` as a first showing.
    void restart(const std::vector<StreamMessage>& messages, bool isClosed);

    // How many times the whole text was set (a measure of the appending rule).
    int rebuildCount() const { return rebuilds_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild(const std::vector<StreamMessage>& messages, bool isClosed);
    void appendFrom(const std::vector<StreamMessage>& messages, std::size_t from);
    void insertClosedMarker(QTextCursor& cursor, bool belowText);
    void scrollToEndLater();

    std::optional<std::size_t> shownCount_;
    std::int64_t lastShownId_ = 0;
    bool shownClosed_ = false;
    int rebuilds_ = 0;
    QTimer scroll_;
};

}  // namespace tess
