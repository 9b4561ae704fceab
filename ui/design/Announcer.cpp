#include "ui/design/Announcer.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <chrono>

#include "ui/design/AnnouncementLayer.h"
#include "ui/design/AnnouncementLine.h"

namespace tess {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAnnouncerName = "tessAnnouncer";
// About how long a reader takes to say a character at its usual rate, and the bounds of the wait
// after a line before the next piece of news.
constexpr auto kPerCharacter = 70ms;
constexpr auto kShortest = 1000ms;
constexpr auto kLongest = 5000ms;
// A reader late to a line's event still finds the line; one hidden this long is not read any more.
constexpr auto kStale = 60s;

std::chrono::milliseconds heardIn(const QString& text) {
    const std::chrono::milliseconds saying = kPerCharacter * text.size();
    return std::clamp(saying, std::chrono::milliseconds(kShortest), std::chrono::milliseconds(kLongest));
}

}  // namespace

Announcer::Announcer(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(kAnnouncerName);
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &Announcer::flush);
}

Announcer* Announcer::of(const QWidget& window) {
    return window.findChild<Announcer*>(QLatin1StringView(kAnnouncerName), Qt::FindDirectChildrenOnly);
}

Announcer& Announcer::in(QWidget& inWindow) {
    QWidget& window = *inWindow.window();
    Announcer* announcer = of(window);
    if (announcer == nullptr) announcer = new Announcer(window);
    return *announcer;
}

void Announcer::say(QWidget& inWindow, const QString& text) {
    if (!QAccessible::isActive() || text.trimmed().isEmpty()) return;
    in(inWindow).queue(Waiting{text.trimmed(), std::nullopt});
}

void Announcer::say(QWidget& inWindow, const QString& text, const Tally& tally) {
    if (!QAccessible::isActive() || text.trimmed().isEmpty()) return;
    in(inWindow).queue(Waiting{text.trimmed(), tally});
}

AnnouncementLine* Announcer::lastLine() const { return said_.empty() ? nullptr : said_.back().line.data(); }

void Announcer::queue(Waiting waiting) {
    // The same message twice in a row is one piece of news; each of several like ones is news.
    const bool repeated = !waiting.tally && !waiting_.empty() && !waiting_.back().tally &&
                          waiting_.back().text == waiting.text;
    if (!repeated) waiting_.push_back(std::move(waiting));
    schedule();
}

void Announcer::schedule() {
    if (waiting_.empty() || next_.isActive()) return;
    // What the user's own doing brings is said as the turn ends; news that comes on its own waits
    // until the last line could be heard, as a reader cuts a line short for the next.
    const bool paced = waiting_.front().tally.has_value();
    next_.start(paced ? untilHeard() : 0ms);
}

std::chrono::milliseconds Announcer::untilHeard() const { return std::chrono::milliseconds(heardBy_.remainingTime()); }

void Announcer::flush() {
    if (waiting_.empty()) return;
    if (!window_.isVisible() || !QAccessible::isActive()) {
        waiting_.clear();
        return;
    }
    present(takeNext());
    // Whatever waited behind it waits its turn.
    if (!waiting_.empty()) next_.start(untilHeard());
}

QString Announcer::takeNext() {
    // Like announcements waiting side by side go together.
    const std::optional<Tally> kind = waiting_.front().tally;
    const auto like = [&](const Waiting& w) {
        return w.tally.has_value() == kind.has_value() && (!kind || w.tally->counted == kind->counted);
    };
    const auto end = std::find_if_not(waiting_.begin(), waiting_.end(), like);
    const auto count = static_cast<std::size_t>(end - waiting_.begin());
    QStringList texts;
    bool oneSource = true;
    for (auto w = waiting_.begin(); w != end; ++w) {
        texts << w->text;
        if (kind && w->tally->from != kind->from) oneSource = false;
    }
    waiting_.erase(waiting_.begin(), end);
    if (!kind || count <= kReadOut) return texts.join(u'\n');
    const QString counted = QStringLiteral("%1 %2").arg(count).arg(kind->counted);
    return oneSource && !kind->from.isEmpty() ? QStringLiteral("%1 from %2").arg(counted, kind->from) : counted;
}

void Announcer::present(const QString& text) {
    dropStale();
    // The line before leaves the screen, named as it was: a reader late to its event still hears it.
    if (AnnouncementLine* before = lastLine()) before->hide();
    if (layer_.isNull()) {
        layer_ = new AnnouncementLayer(window_);
        layer_->show();
    }
    auto* line = new AnnouncementLine(*layer_, text);
    said_.push_back(Said{line, QDeadlineTimer(kStale)});
    heardBy_ = QDeadlineTimer(heardIn(text));
    line->show();
}

void Announcer::dropStale() {
    while (!said_.empty() && said_.front().stale.hasExpired()) {
        if (AnnouncementLine* line = said_.front().line) line->deleteLater();
        said_.pop_front();
    }
}

}  // namespace tess
