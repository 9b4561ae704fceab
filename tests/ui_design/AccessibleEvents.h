#pragma once
#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/ui_design/ToolsListening.h"

// What the application tells assistive tools while it runs: every accessibility event, seen in
// place of the platform's bridge.
namespace tess::testing {

class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;
        QString name;  // of what it is about, when it was sent
        QString value;
        QAccessible::Role role = QAccessible::NoRole;
    };

    // Turns accessibility on (as a running screen reader does) and listens from now on.
    AccessibleEvents() : tools_(&heard) { listening() = this; }
    ~AccessibleEvents() { listening() = nullptr; }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    std::size_t mark() const { return events_.size(); }
    const std::vector<Event>& all() const { return events_; }

    // Whether, since `from`, one of `types` was sent about `object` (any object when null).
    bool said(std::size_t from, const QObject* object, std::initializer_list<QAccessible::Event> types) const {
        return std::any_of(events_.begin() + static_cast<std::ptrdiff_t>(from), events_.end(), [&](const Event& e) {
            return (object == nullptr || e.object == object) &&
                   std::find(types.begin(), types.end(), e.type) != types.end();
        });
    }

    // How many events since `from` would read `text` out: one of `types` about something named
    // (or valued) with it.
    int readOut(std::size_t from, const QString& text, std::initializer_list<QAccessible::Event> types) const {
        return static_cast<int>(
            std::count_if(events_.begin() + static_cast<std::ptrdiff_t>(from), events_.end(), [&](const Event& e) {
                return (e.name.contains(text) || e.value.contains(text)) &&
                       std::find(types.begin(), types.end(), e.type) != types.end();
            }));
    }

    // What a screen reader on this desktop says on its own since `from`, wherever the focus is: the
    // names of the notifications shown, in order. (Its bridge drops alerts; it speaks a
    // notification as it becomes shown.)
    QStringList spoken(std::size_t from) const {
        QStringList said;
        for (auto e = events_.begin() + static_cast<std::ptrdiff_t>(from); e != events_.end(); ++e) {
            if (e->type == QAccessible::ObjectShow && e->role == QAccessible::Notification) said << e->name;
        }
        return said;
    }

    std::string describe(std::size_t from) const {
        std::string text;
        for (auto e = events_.begin() + static_cast<std::ptrdiff_t>(from); e != events_.end(); ++e) {
            text += "\n  event " + std::to_string(static_cast<int>(e->type)) + " '" + e->name.toStdString() + "'";
            if (e->object) text += std::string(" ") + e->object->metaObject()->className();
        }
        return text;
    }

private:
    static AccessibleEvents*& listening() {
        static AccessibleEvents* current = nullptr;
        return current;
    }

    static void heard(QAccessibleEvent* event) {
        AccessibleEvents* self = listening();
        if (self == nullptr) return;
        Event seen{event->type(), event->object(), event->child(), {}, {}};
        if (QAccessibleInterface* iface = event->accessibleInterface()) {
            seen.name = iface->text(QAccessible::Name);
            seen.value = iface->text(QAccessible::Value);
            seen.role = iface->role();
        }
        self->events_.push_back(std::move(seen));
    }

    std::vector<Event> events_;
    ToolsListening tools_;
};

}  // namespace tess::testing
