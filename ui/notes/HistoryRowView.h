#pragma once

#include <functional>
#include <memory>

#include "core/models/LocalNote.h"
#include "ui/design/TapTarget.h"

class QMenu;

namespace tess {

class TextLabel;

// One row of the created-notes list: title (and "Expired" once it has), share link, view limit and
// creation date. A click shares; the row's menu (right click, or the menu key) offers Share,
// Reveal and Delete, and the Delete key deletes.
class HistoryRowView : public TapTarget {
public:
    static constexpr int kSidePadding = 16;
    static constexpr int kVerticalPadding = 12;

    HistoryRowView(LocalNote note, std::function<void()> onShare, std::function<void()> onReveal,
                   std::function<void()> onDelete, QWidget* parent = nullptr);

    const LocalNote& note() const { return note_; }
    bool showsExpiredBadge() const { return expiredBadge_ != nullptr; }
    TextLabel* titleLabel() const { return title_; }
    TextLabel* linkLabel() const { return link_; }
    TextLabel* maxViewsLabel() const { return maxViews_; }
    TextLabel* dateLabel() const { return date_; }

    // The row's actions, in the order the menu shows them: Share, Reveal, Delete.
    std::unique_ptr<QMenu> makeMenu();

    // The creation date as an abbreviated date in the user's locale and time zone; empty for a
    // time that is not a real moment.
    static QString formattedDate(double unixSeconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LocalNote note_;
    std::function<void()> onShare_;
    std::function<void()> onReveal_;
    std::function<void()> onDelete_;
    TextLabel* title_ = nullptr;
    QWidget* expiredBadge_ = nullptr;
    TextLabel* link_ = nullptr;
    TextLabel* maxViews_ = nullptr;
    TextLabel* date_ = nullptr;
};

}  // namespace tess
