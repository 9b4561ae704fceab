#include "ui/design/AccessibleRowList.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>

#include "ui/design/AccessibleRowItem.h"

namespace tess {

AccessibleRowList::AccessibleRowList(QAbstractScrollArea* list, Rows rows)
    : QAccessibleWidget(list, QAccessible::List), rows_(std::move(rows)) {
    if (!rows_.text) {
        rows_.text = [this](int row, QAccessible::Text t) {
            QAbstractItemModel* rowsModel = model();
            const int role = t == QAccessible::Name          ? Qt::AccessibleTextRole
                             : t == QAccessible::Description ? Qt::AccessibleDescriptionRole
                                                             : -1;
            return rowsModel == nullptr || role < 0 ? QString() : rowsModel->data(rowsModel->index(row, 0), role).toString();
        };
    }
}

AccessibleRowList::~AccessibleRowList() { forgetItems(); }

void AccessibleRowList::forgetItems() const {
    const auto items = std::move(items_);
    items_.clear();
    for (const auto& [row, id] : items) QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemModel* AccessibleRowList::model() const {
    QAbstractItemModel* now = rows_.model ? rows_.model() : nullptr;
    if (now == watched_ && (now == nullptr || watcher_)) return now;
    forgetItems();
    watched_ = now;
    watcher_ = std::make_unique<QObject>();
    if (now == nullptr) return now;
    // An item stands for a row by its place: any change of the rows makes new items.
    const auto forget = [this] { forgetItems(); };
    QObject* watcher = watcher_.get();
    QObject::connect(now, &QAbstractItemModel::modelReset, watcher, forget);
    QObject::connect(now, &QAbstractItemModel::layoutChanged, watcher, forget);
    QObject::connect(now, &QAbstractItemModel::rowsInserted, watcher, forget);
    QObject::connect(now, &QAbstractItemModel::rowsRemoved, watcher, forget);
    QObject::connect(now, &QAbstractItemModel::rowsMoved, watcher, forget);
    return now;
}

QAbstractScrollArea* AccessibleRowList::list() const { return static_cast<QAbstractScrollArea*>(widget()); }

QRect AccessibleRowList::globalRect(int row) const {
    const QRect local = rows_.rect ? rows_.rect(row) : QRect();
    return QRect(list()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleRowList::childCount() const {
    QAbstractItemModel* rowsModel = model();
    return rowsModel != nullptr ? rowsModel->rowCount() : 0;
}

QAccessibleInterface* AccessibleRowList::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = items_.find(index); found != items_.end()) {
        return QAccessible::accessibleInterface(found->second);
    }
    auto* item = std::make_unique<AccessibleRowItem>(const_cast<AccessibleRowList&>(*this), index).release();
    items_[index] = QAccessible::registerAccessibleInterface(item);
    return item;
}

int AccessibleRowList::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [row, id] : items_) {
        if (QAccessible::accessibleInterface(id) == child) return row;
    }
    return -1;
}

QAccessibleInterface* AccessibleRowList::childAt(int x, int y) const {
    for (int row = 0; row < childCount(); ++row) {
        if (globalRect(row).contains(x, y)) return child(row);
    }
    return nullptr;
}

QAccessibleInterface* AccessibleRowList::focusChild() const {
    const int row = rows_.current ? rows_.current() : -1;
    return list()->hasFocus() && row >= 0 ? child(row) : nullptr;
}

void AccessibleRowList::announceCurrent(QAbstractScrollArea* list, int row) {
    if (!QAccessible::isActive() || row < 0 || !list->hasFocus()) return;
    QAccessibleEvent focus(list, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(list, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
}

}  // namespace tess
