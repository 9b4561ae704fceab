#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tess {

// A list model of rows made from a feature's values (a row keeps what it draws, made once). A new
// list that only leaves values out removes just those rows, so deleting one of many costs about
// what deleting one of a few does; any other change remakes the rows.
// `Row` has `QString accessibleText() const`, its name to assistive tools.
template <class Value, class Row>
class ValueListModel : public QAbstractListModel {
public:
    using MakeRow = std::function<Row(const Value&)>;
    using RowType = Row;

    explicit ValueListModel(MakeRow makeRow, QObject* parent = nullptr)
        : QAbstractListModel(parent), makeRow_(std::move(makeRow)) {}

    void setValues(const std::vector<Value>& values) {
        if (holds(values)) return;
        if (removeAllBut(values)) return;
        beginResetModel();
        entries_.clear();
        entries_.reserve(values.size());
        for (const Value& value : values) entries_.push_back(std::make_unique<Entry>(Entry{value, makeRow_(value)}));
        endResetModel();
    }

    // What a row says to assistive tools besides its name: the details it shows.
    void setDescription(std::function<QString(const Row&)> describe) { describe_ = std::move(describe); }

    const Row& row(int index) const { return entries_.at(static_cast<std::size_t>(index))->row; }
    const Value& value(int index) const { return entries_.at(static_cast<std::size_t>(index))->value; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row(index.row()).accessibleText();
        if (role == Qt::AccessibleDescriptionRole && describe_) return describe_(row(index.row()));
        return {};
    }

private:
    struct Entry {
        Value value;
        Row row;
    };

    bool holds(const std::vector<Value>& values) const {
        return std::equal(values.begin(), values.end(), entries_.begin(), entries_.end(),
                          [](const Value& value, const std::unique_ptr<Entry>& entry) { return value == entry->value; });
    }

    // When `kept` is the current list with some values left out, removes those rows and says so.
    bool removeAllBut(const std::vector<Value>& kept) {
        if (kept.size() >= entries_.size()) return false;
        std::vector<bool> keep(entries_.size(), false);
        std::size_t next = 0;
        for (std::size_t i = 0; i < entries_.size() && next < kept.size(); ++i) {
            if (entries_[i]->value == kept[next]) {
                keep[i] = true;
                ++next;
            }
        }
        if (next != kept.size()) return false;
        // From the end, one run of left-out rows at a time, so earlier positions stay valid.
        for (std::size_t end = entries_.size(); end > 0;) {
            if (keep[end - 1]) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && !keep[begin - 1]) --begin;
            beginRemoveRows(QModelIndex(), static_cast<int>(begin), static_cast<int>(end - 1));
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(begin),
                           entries_.begin() + static_cast<std::ptrdiff_t>(end));
            endRemoveRows();
            end = begin;
        }
        return true;
    }

    std::function<QString(const Row&)> describe_;
    MakeRow makeRow_;
    std::vector<std::unique_ptr<Entry>> entries_;  // by pointer: a removal moves pointers, not rows
};

}  // namespace tess
