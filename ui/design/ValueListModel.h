#pragma once

#include <QAbstractListModel>

#include <cstddef>
#include <functional>
#include <vector>

namespace tess {

// A list model of rows made from a feature's values (a row keeps what it draws, made once). A new
// list that only leaves values out removes just those rows, so deleting one of many costs about
// what deleting one of a few does; any other change remakes the rows.
// `Row` has `QString accessibleText() const`.
template <class Value, class Row>
class ValueListModel : public QAbstractListModel {
public:
    using MakeRow = std::function<Row(const Value&)>;
    using RowType = Row;

    explicit ValueListModel(MakeRow makeRow, QObject* parent = nullptr)
        : QAbstractListModel(parent), makeRow_(std::move(makeRow)) {}

    void setValues(const std::vector<Value>& values) {
        if (values == values_) return;
        if (removeAllBut(values)) return;
        beginResetModel();
        values_ = values;
        rows_.clear();
        rows_.reserve(values_.size());
        for (const Value& value : values_) rows_.push_back(makeRow_(value));
        endResetModel();
    }

    const Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const Value& value(int index) const { return values_.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row(index.row()).accessibleText();
        return {};
    }

private:
    // When `kept` is the current list with some values left out, removes those rows and says so.
    bool removeAllBut(const std::vector<Value>& kept) {
        if (kept.size() >= values_.size()) return false;
        std::vector<bool> keep(values_.size(), false);
        std::size_t next = 0;
        for (std::size_t i = 0; i < values_.size() && next < kept.size(); ++i) {
            if (values_[i] == kept[next]) {
                keep[i] = true;
                ++next;
            }
        }
        if (next != kept.size()) return false;
        // From the end, one run of left-out rows at a time, so earlier positions stay valid.
        for (std::size_t end = values_.size(); end > 0;) {
            if (keep[end - 1]) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && !keep[begin - 1]) --begin;
            beginRemoveRows(QModelIndex(), static_cast<int>(begin), static_cast<int>(end - 1));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(begin),
                          values_.begin() + static_cast<std::ptrdiff_t>(end));
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin),
                        rows_.begin() + static_cast<std::ptrdiff_t>(end));
            endRemoveRows();
            end = begin;
        }
        return true;
    }

    MakeRow makeRow_;
    std::vector<Value> values_;
    std::vector<Row> rows_;
};

}  // namespace tess
