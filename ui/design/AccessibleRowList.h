#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QAbstractItemModel;
class QAbstractScrollArea;

namespace tess {

// A list whose rows are painted rather than widgets, as assistive tools see it: a list of list
// items, one per row, each named by its row's text and offering what a click or a key does to it.
// Rows are told by the list's widget through `Rows`; the items follow the model's changes.
class AccessibleRowList : public QAccessibleWidget {
public:
    struct Rows {
        // The rows' model, asked each time: the list may be given one after its interface is made.
        std::function<QAbstractItemModel*()> model;
        // A row's rectangle in the viewport's coordinates.
        std::function<QRect(int row)> rect;
        // The focused row, or -1.
        std::function<int()> current;
        // A row's text of the kind asked (name, description); by default the model's accessible text.
        std::function<QString(int row, QAccessible::Text)> text;
        std::function<QStringList(int row)> actions;
        std::function<void(int row, const QString& action)> act;
    };

    AccessibleRowList(QAbstractScrollArea* list, Rows rows);
    ~AccessibleRowList() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Tells assistive tools that the focus is on `row` of `list` (a list with the focus).
    static void announceCurrent(QAbstractScrollArea* list, int row);

    // Used by the items.
    const Rows& rows() const { return rows_; }
    QAbstractScrollArea* list() const;
    QRect globalRect(int row) const;

private:
    void forgetItems() const;
    // The model now, followed: a change of its rows (or another model) makes new items.
    QAbstractItemModel* model() const;

    Rows rows_;
    mutable std::map<int, QAccessible::Id> items_;
    mutable QPointer<QAbstractItemModel> watched_;
    mutable std::unique_ptr<QObject> watcher_;  // the model's changes reach the list while it lives
};

}  // namespace tess
