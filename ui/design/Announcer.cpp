#include "ui/design/Announcer.h"

#include <QAccessible>
#include <QTimer>
#include <QWidget>

#include "ui/design/AnnouncementLine.h"

namespace tess {
namespace {

constexpr const char* kAnnouncerName = "tessAnnouncer";

}  // namespace

Announcer::Announcer(QWidget& window) : QObject(&window), window_(window) { setObjectName(kAnnouncerName); }

Announcer* Announcer::of(const QWidget& window) {
    return window.findChild<Announcer*>(QLatin1StringView(kAnnouncerName), Qt::FindDirectChildrenOnly);
}

void Announcer::say(QWidget& inWindow, const QString& text) {
    if (!QAccessible::isActive() || text.trimmed().isEmpty()) return;
    QWidget& window = *inWindow.window();
    Announcer* announcer = of(window);
    if (announcer == nullptr) announcer = new Announcer(window);
    announcer->queue(text.trimmed());
}

AnnouncementLine* Announcer::lastLine() const {
    return last_ < 0 ? nullptr : lines_.at(static_cast<std::size_t>(last_)).data();
}

void Announcer::queue(const QString& text) {
    if (pending_.isEmpty()) QTimer::singleShot(0, this, &Announcer::flush);
    if (!pending_.contains(text)) pending_.append(text);
}

void Announcer::flush() {
    const QStringList texts = std::exchange(pending_, {});
    if (texts.isEmpty() || !window_.isVisible() || !QAccessible::isActive()) return;
    // The message before leaves the screen; its line still answers a reader that asks for it late.
    if (AnnouncementLine* before = lastLine()) before->hide();
    QPointer<AnnouncementLine>& line = lines_.at(next_);
    if (line.isNull()) line = new AnnouncementLine(window_);
    last_ = static_cast<int>(next_);
    next_ = (next_ + 1) % kLines;
    line->present(texts.join(u'\n'));
}

}  // namespace tess
