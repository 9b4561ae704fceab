#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <optional>

class QWidget;

namespace tess {

class AnnouncementLayer;
class AnnouncementLine;

// Says short messages to screen readers without moving the focus: an error that appears, a status
// line's change, a message arriving, a copy done. Each window has one announcer, made the first
// time something is said there; it shows a notification per announcement, the one thing a reader
// speaks on its own whatever has the focus. Costs nothing while no assistive tool listens.
class Announcer : public QObject {
    Q_OBJECT
public:
    // What like announcements that waited together are said as when more than a few did: their
    // count, what they are and, where all have one source, whose ("12 new messages from alice2").
    struct Tally {
        QString counted;  // plural: "new messages"
        QString from;     // empty where there is none
    };

    // The messages said in the same turn of the event loop in one window are said together, each
    // once, in the order given, as that turn ends. Nothing is said for a window that is not shown.
    static void say(QWidget& inWindow, const QString& text);
    // News that can come faster than a person hears it (a chat's messages): said in order, each
    // once the announcement before could be heard; those that waited meanwhile are said together,
    // or counted where more than a few did. What waits behind news waits its turn too.
    static void say(QWidget& inWindow, const QString& text, const Tally& tally);

    // The window's announcer, or null before the window said anything.
    static Announcer* of(const QWidget& window);
    // The notification that says the window's last announcement.
    AnnouncementLine* lastLine() const;

private:
    struct Waiting {
        QString text;
        std::optional<Tally> tally;
    };
    struct Said {
        QPointer<AnnouncementLine> line;
        QDeadlineTimer stale;
    };

    // Like announcements said together rather than counted.
    static constexpr std::size_t kReadOut = 3;

    explicit Announcer(QWidget& window);
    static Announcer& in(QWidget& inWindow);
    void queue(Waiting waiting);
    void schedule();
    void flush();
    std::chrono::milliseconds untilHeard() const;
    QString takeNext();
    void present(const QString& text);
    void dropStale();

    QWidget& window_;
    QPointer<AnnouncementLayer> layer_;
    std::deque<Waiting> waiting_;
    std::deque<Said> said_;
    QTimer next_;
    // Until the last announcement could have been heard.
    QDeadlineTimer heardBy_;
};

}  // namespace tess
