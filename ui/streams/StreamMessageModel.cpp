#include "ui/streams/StreamMessageModel.h"

namespace tess {

StreamMessageModel::StreamMessageModel(QObject* parent) : QAbstractListModel(parent) {}

QString StreamMessageModel::closedBannerText() { return QStringLiteral("Stream closed — all data destroyed"); }

void StreamMessageModel::sync(const std::vector<StreamMessage>& messages, bool isClosed) {
    const std::size_t held = entries_.size();
    // Ids are unique and a held message never leaves the feature's list: when the last held one is
    // still in its place, everything new came after it.
    const bool onlyAppended =
        messages.size() >= held && (held == 0 || messages[held - 1].id == entries_[held - 1].message.id);
    if (onlyAppended) {
        if (messages.size() > held) append(messages, held);
    } else if (!insertMissing(messages)) {
        reset(messages, isClosed);
        return;
    }
    showExtras(isClosed);
}

void StreamMessageModel::reset(const std::vector<StreamMessage>& messages, bool isClosed) {
    beginResetModel();
    entries_.clear();
    entries_.reserve(messages.size());
    for (const StreamMessage& message : messages) entries_.push_back(Entry{message});
    emptyStateShown_ = entries_.empty() && !isClosed;
    bannerShown_ = isClosed;
    endResetModel();
}

void StreamMessageModel::append(const std::vector<StreamMessage>& messages, std::size_t from) {
    if (emptyStateShown_) {
        beginRemoveRows(QModelIndex(), 0, 0);
        emptyStateShown_ = false;
        endRemoveRows();
    }
    const int first = static_cast<int>(entries_.size());
    const int last = first + static_cast<int>(messages.size() - from) - 1;
    beginInsertRows(QModelIndex(), first, last);
    for (std::size_t i = from; i < messages.size(); ++i) entries_.push_back(Entry{messages[i]});
    endInsertRows();
}

bool StreamMessageModel::insertMissing(const std::vector<StreamMessage>& messages) {
    if (messages.size() < entries_.size()) return false;
    // Every held message must appear in the new list in the same order; the others are new.
    std::vector<std::size_t> inserted;
    std::size_t held = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (held < entries_.size() && messages[i].id == entries_[held].message.id) {
            ++held;
        } else {
            inserted.push_back(i);
        }
    }
    if (held != entries_.size()) return false;
    if (entries_.empty() && !inserted.empty()) {
        append(messages, 0);
        return true;
    }
    // Front to back: position i in the new list is row i once the earlier ones are in.
    for (std::size_t position : inserted) {
        const int row = firstMessageRow() + static_cast<int>(position);
        beginInsertRows(QModelIndex(), row, row);
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), Entry{messages[position]});
        endInsertRows();
    }
    return true;
}

void StreamMessageModel::showExtras(bool isClosed) {
    const bool wantsEmptyState = entries_.empty() && !isClosed;
    if (emptyStateShown_ != wantsEmptyState) {
        if (wantsEmptyState) {
            beginInsertRows(QModelIndex(), 0, 0);
            emptyStateShown_ = true;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), 0, 0);
            emptyStateShown_ = false;
            endRemoveRows();
        }
    }
    if (bannerShown_ != isClosed) {
        const int row = isClosed ? rowCount() : rowCount() - 1;
        if (isClosed) {
            beginInsertRows(QModelIndex(), row, row);
            bannerShown_ = true;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), row, row);
            bannerShown_ = false;
            endRemoveRows();
        }
    }
}

int StreamMessageModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(entries_.size()) + (emptyStateShown_ ? 1 : 0) + (bannerShown_ ? 1 : 0);
}

QVariant StreamMessageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    switch (kind(index.row())) {
        case RowKind::emptyState: return QStringLiteral("Waiting for messages…");
        case RowKind::closedBanner: return closedBannerText();
        case RowKind::message: {
            const StreamMessage* m = message(index.row());
            return m ? QString::fromStdString(m->content) : QVariant();
        }
    }
    return {};
}

StreamMessageModel::RowKind StreamMessageModel::kind(int row) const {
    if (emptyStateShown_ && row == 0) return RowKind::emptyState;
    if (bannerShown_ && row == rowCount() - 1) return RowKind::closedBanner;
    return RowKind::message;
}

const StreamMessageModel::Entry* StreamMessageModel::entry(int row) const {
    const int at = row - firstMessageRow();
    if (at < 0 || at >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(at)];
}

const StreamMessage* StreamMessageModel::message(int row) const {
    const Entry* e = entry(row);
    return e ? &e->message : nullptr;
}

int StreamMessageModel::lastMessageRow() const {
    return entries_.empty() ? -1 : firstMessageRow() + static_cast<int>(entries_.size()) - 1;
}

bool StreamMessageModel::isCopied(int row) const {
    const Entry* e = entry(row);
    return e && e->copied;
}

void StreamMessageModel::markCopied(int row) {
    const Entry* e = entry(row);
    if (!e || e->copied) return;
    const_cast<Entry*>(e)->copied = true;
    emit dataChanged(index(row), index(row));
}

std::optional<int> StreamMessageModel::cachedHeight(int row, int width) const {
    const Entry* e = entry(row);
    if (!e || e->measuredWidth != width) return std::nullopt;
    return e->height;
}

void StreamMessageModel::cacheHeight(int row, int width, int height) const {
    if (const Entry* e = entry(row)) {
        e->measuredWidth = width;
        e->height = height;
    }
}

std::size_t StreamMessageModel::bytesHeld() const {
    std::size_t bytes = entries_.capacity() * sizeof(Entry);
    for (const Entry& e : entries_) {
        // Texts beyond the small-string buffer live on the heap.
        if (e.message.content.capacity() > 15) bytes += e.message.content.capacity() + 1;
        if (e.message.sender && e.message.sender->capacity() > 15) bytes += e.message.sender->capacity() + 1;
    }
    return bytes;
}

}  // namespace tess
