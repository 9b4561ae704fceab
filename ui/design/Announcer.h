#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>

class QWidget;

namespace tess {

class AnnouncementLine;

// Says short messages to screen readers without moving the focus: an error that appears, a status
// line's change, a message arriving, a copy done. Each window has one announcer, made the first
// time something is said there; it shows a notification per message, the one thing a reader speaks
// on its own whatever has the focus. Costs nothing while no assistive tool listens.
class Announcer : public QObject {
    Q_OBJECT
public:
    // The messages said in the same turn of the event loop in one window are said together, each
    // once, in the order given. Nothing is said for a window that is not shown.
    static void say(QWidget& inWindow, const QString& text);

    // The window's announcer, or null before the window said anything.
    static Announcer* of(const QWidget& window);
    // The notification that says the window's last message.
    AnnouncementLine* lastLine() const;

private:
    // Lines taken in turn: a reader asks for a line's name a while after it showed, so a line is
    // named anew only after the others were used.
    static constexpr std::size_t kLines = 3;

    explicit Announcer(QWidget& window);
    void queue(const QString& text);
    void flush();

    QWidget& window_;
    QStringList pending_;
    std::array<QPointer<AnnouncementLine>, kLines> lines_{};
    std::size_t next_ = 0;
    int last_ = -1;
};

}  // namespace tess
