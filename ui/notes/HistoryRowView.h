#pragma once

#include <QString>

#include "core/models/LocalNote.h"

class QPainter;
class QStyleOptionViewItem;

namespace tess {

class SymbolPictureCache;

// One row of the created-notes list, drawn by the list itself: title (and "Expired" once it has),
// share link, view limit and creation date, each on one line cut with "…" where it does not fit.
// The texts are made once, when the row is made.
class HistoryRowView {
public:
    static constexpr int kSidePadding = 16;
    static constexpr int kVerticalPadding = 12;
    static constexpr int kLineSpacing = 6;

    explicit HistoryRowView(LocalNote note);

    const LocalNote& note() const { return note_; }
    const QString& title() const { return title_; }
    const QString& link() const { return link_; }
    const QString& maxViewsText() const { return maxViews_; }
    const QString& dateText() const { return date_; }
    bool showsExpiredBadge() const { return expired_; }
    QString accessibleText() const { return title_; }
    // The details the row shows below its title: the view limit, the date, and whether it expired.
    QString accessibleDescription() const;

    // Every row is as tall as this.
    static int height();
    // Draws the row into `option.rect`, in the look of `option.widget`.
    void paint(QPainter& painter, const QStyleOptionViewItem& option, SymbolPictureCache& symbols) const;

    // The creation date as an abbreviated date in the user's locale and time zone; empty for a
    // time that is not a real moment.
    static QString formattedDate(double unixSeconds);

private:
    LocalNote note_;
    QString title_;
    QString link_;
    QString maxViews_;
    QString date_;
    bool expired_;
};

}  // namespace tess
