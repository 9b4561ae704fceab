#pragma once

#include <QListView>

#include <functional>
#include <optional>

#include "ui/design/ConfirmationDialog.h"

class QMessageBox;

namespace tess {

// A list of custom-painted rows of one height over the screen's own background: a click, Return or
// Space on a row activates it, the context menu (right click or the menu key) opens the row's menu,
// and Delete or Backspace on the focused row asks before the row is deleted.
class RowListView : public QListView {
public:
    // What Delete or Backspace on a row asks, and what runs once the user confirms.
    struct DeleteRequest {
        ConfirmationDialog::Texts texts;
        std::function<void()> confirmed;
    };

    explicit RowListView(QWidget* parent = nullptr);

    void onActivate(std::function<void(const QModelIndex&)> activate) { activate_ = std::move(activate); }
    void onMenu(std::function<void(const QModelIndex&, const QPoint& globalPos)> menu) { menu_ = std::move(menu); }
    // `ask` gives the request for a row, or none when that row cannot be deleted.
    void onDeleteKey(std::function<std::optional<DeleteRequest>(const QModelIndex&)> ask) { askDelete_ = std::move(ask); }

    // The open delete confirmation, if any.
    QMessageBox* deleteConfirmation() const { return confirmation_; }
    // Space above the first row and below the last.
    void setVerticalMargins(int margin);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void askToDelete(const QModelIndex& index);

    std::function<void(const QModelIndex&)> activate_;
    std::function<void(const QModelIndex&, const QPoint&)> menu_;
    std::function<std::optional<DeleteRequest>(const QModelIndex&)> askDelete_;
    QMessageBox* confirmation_ = nullptr;
};

}  // namespace tess
