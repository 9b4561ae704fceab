#include "ui/design/FirstFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/design/RowListView.h"
#include "ui/design/ScreenBar.h"

namespace tess {
namespace {

bool shownIn(const QWidget& widget, const QWidget& screen) {
    return widget.isEnabled() && widget.isVisibleTo(&screen) && (widget.focusPolicy() & Qt::TabFocus);
}

bool editable(const QWidget& widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&widget)) return !rich->isReadOnly();
    return false;
}

// A sheet's bar: its Cancel or Done is no place to start.
bool inBar(const QWidget& widget, const QWidget& screen) {
    for (const QWidget* at = widget.parentWidget(); at && at != &screen; at = at->parentWidget()) {
        if (qobject_cast<const ScreenBar*>(at)) return true;
    }
    return false;
}

// The fields of `screen` that take Tab focus, in the order a reader meets them.
std::vector<QWidget*> fieldsInReadingOrder(const QWidget& screen) {
    std::vector<QWidget*> found;
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        // A field behind a proxy is found as itself.
        if (widget->focusProxy() || !shownIn(*widget, screen) || !editable(*widget)) continue;
        found.push_back(widget);
    }
    const auto at = [&screen](const QWidget* w) { return w->mapTo(&screen, QPoint(0, 0)); };
    std::stable_sort(found.begin(), found.end(), [&](const QWidget* a, const QWidget* b) {
        const QPoint pa = at(a);
        const QPoint pb = at(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

}  // namespace

QWidget* FirstFocus::field(const QWidget& screen) {
    const auto fields = fieldsInReadingOrder(screen);
    return fields.empty() ? nullptr : fields.front();
}

QWidget* FirstFocus::control(const QWidget& screen) {
    QWidget* first = nullptr;
    QWidget* firstOutsideBar = nullptr;
    for (QWidget* at = screen.nextInFocusChain(); at && at != &screen; at = at->nextInFocusChain()) {
        if (!screen.isAncestorOf(at) || at->focusProxy() || !shownIn(*at, screen)) continue;
        if (const auto* list = dynamic_cast<const RowListView*>(at); list && list->rowCount() > 0) return at;
        if (!first) first = at;
        if (!firstOutsideBar && !inBar(*at, screen)) firstOutsideBar = at;
    }
    return firstOutsideBar ? firstOutsideBar : first;
}

QWidget* FirstFocus::give(QWidget& screen, Fallback fallback) {
    QWidget* target = field(screen);
    if (!target && fallback == Fallback::control) target = control(screen);
    // A screen with no control yet (still loading) starts on its window's, such as a sheet's Done.
    if (!target && fallback == Fallback::control && screen.window() != &screen) target = control(*screen.window());
    // Focused already (the dialog's own first focus): once more would tell a reader twice.
    if (target && target->window()->focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
    return target;
}

void FirstFocus::follow(QWidget& screen, Fallback fallback) { new FirstFocus(screen, fallback); }

FirstFocus::FirstFocus(QWidget& screen, Fallback fallback) : QObject(&screen), screen_(screen), fallback_(fallback) {
    screen.installEventFilter(this);
    watchPages();
}

void FirstFocus::watchPages() {
    for (QStackedWidget* pages : screen_.findChildren<QStackedWidget*>()) {
        connect(pages, &QStackedWidget::currentChanged, this, &FirstFocus::pageChanged, Qt::UniqueConnection);
    }
}

bool FirstFocus::unclaimed() const {
    const QWidget* now = screen_.window()->focusWidget();
    // A container Qt focused on its own (a page turned to that has no control) is no one's choice.
    if (!now || now == placed_ || !now->isVisible() || !(now->focusPolicy() & Qt::TabFocus)) return true;
    return now != &screen_ && !screen_.isAncestorOf(now);
}

void FirstFocus::giveAgain() {
    if (unclaimed()) placed_ = give(screen_, fallback_);
}

void FirstFocus::pageChanged() {
    if (screen_.isVisible()) giveAgain();
}

bool FirstFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &screen_ && event->type() == QEvent::Show) {
        // A window restored from minimised keeps whatever focus it had.
        if (!event->spontaneous()) {
            watchPages();
            placed_ = give(screen_, fallback_);
        }
        // The window the screen is in now: its activation may come later than the screen.
        if (window_ != screen_.window()) {
            if (window_ && window_ != &screen_) window_->removeEventFilter(this);
            window_ = screen_.window();
            if (window_ != &screen_) window_->installEventFilter(this);
        }
    }
    if (watched == window_ && event->type() == QEvent::WindowActivate && screen_.isVisible()) {
        giveAgain();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
