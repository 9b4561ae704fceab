#pragma once

#include <QAbstractListModel>

#include <cstddef>
#include <optional>
#include <vector>

#include "core/models/StreamMessage.h"

namespace tess {

// The rows of the chat list: the empty state (no messages, stream open), one row per message in
// the feature's order, and the closed banner (stream closed). Following the feature's list, it
// announces only the rows that came in; a list that is not the held one plus insertions (another
// stream) resets it. Each message row caches its height for the width it was measured at, and
// carries its copy mark, which lives as long as the model.
class StreamMessageModel : public QAbstractListModel {
public:
    enum class RowKind { emptyState, message, closedBanner };

    explicit StreamMessageModel(QObject* parent = nullptr);

    // What the closed banner says.
    static QString closedBannerText();

    // Follows the feature's messages and closed flag.
    void sync(const std::vector<StreamMessage>& messages, bool isClosed);
    // Forgets everything held (another stream) and shows `messages`.
    void reset(const std::vector<StreamMessage>& messages, bool isClosed);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    RowKind kind(int row) const;
    const StreamMessage* message(int row) const;
    std::size_t messageCount() const { return entries_.size(); }
    // The row of the last message (the highest seq), or -1.
    int lastMessageRow() const;
    int closedBannerRow() const { return bannerShown_ ? rowCount() - 1 : -1; }

    bool isCopied(int row) const;
    void markCopied(int row);

    std::optional<int> cachedHeight(int row, int width) const;
    void cacheHeight(int row, int width, int height) const;

    // Bytes the model holds for its messages (records, texts and height cache), for measurements.
    std::size_t bytesHeld() const;

private:
    struct Entry {
        StreamMessage message;
        mutable int measuredWidth = -1;
        mutable int height = 0;
        bool copied = false;
    };

    int firstMessageRow() const { return emptyStateShown_ ? 1 : 0; }
    const Entry* entry(int row) const;
    void append(const std::vector<StreamMessage>& messages, std::size_t from);
    bool insertMissing(const std::vector<StreamMessage>& messages);
    // Shows or hides the empty state and the closed banner to match.
    void showExtras(bool isClosed);

    std::vector<Entry> entries_;
    bool emptyStateShown_ = true;
    bool bannerShown_ = false;
};

}  // namespace tess
