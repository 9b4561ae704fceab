#pragma once
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/app/TabBarItem.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TapTarget.h"
#include "ui/design/ToggleSwitch.h"

// What a screen reader finds of a window: the accessibility tree Qt hands to the platform's bridge,
// and whether each control in it is one a user of assistive tools can find, understand and use.
namespace tess::testing {

// How a control's use shows in the screen's store while it is held (it records every action but
// changes nothing), so that pressing a control through its interface and clicking it can be set
// side by side on the same face.
struct UseProbe {
    std::function<void(bool)> hold;
    std::function<std::size_t()> mark;
    // Whether the actions recorded in [from, middle) are those recorded in [middle, to).
    std::function<bool(std::size_t from, std::size_t middle, std::size_t to)> same;
    // False where the face's controls act on a store of their own, which nothing holds.
    bool holds = true;
};

namespace accessible_detail {

struct Node {
    QAccessibleInterface* iface;
    std::string path;  // the roles and names from the window down, for messages
};

inline std::string describe(QAccessibleInterface& iface) {
    std::string text = "role " + std::to_string(static_cast<int>(iface.role())) + " '" +
                       iface.text(QAccessible::Name).toStdString() + "'";
    if (QObject* object = iface.object()) text += std::string(" (") + object->metaObject()->className() + ")";
    return text;
}

// Every interface below `root`, depth first; a missing or broken child is a failure.
inline void collect(QAccessibleInterface& root, const std::string& path, std::vector<Node>& nodes) {
    ASSERT_LT(nodes.size(), 20000u) << "a tree without end below " << path;
    const int count = root.childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = root.child(i);
        EXPECT_NE(child, nullptr) << "child " << i << " of " << path;
        if (child == nullptr || !child->isValid()) continue;
        EXPECT_EQ(root.indexOfChild(child), i) << describe(*child) << " in " << path;
        QAccessibleInterface* parent = child->parent();
        EXPECT_TRUE(parent != nullptr && (parent == &root || parent->object() == root.object()))
            << describe(*child) << " names another parent than " << path;
        const std::string at = path + " > " + describe(*child);
        nodes.push_back({child, at});
        collect(*child, at, nodes);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

inline bool isSymbolName(const QString& text) {
    static const QStringList names = SystemSymbol::names();
    return !text.isEmpty() && names.contains(text);
}

// A widget a user clicks or moves the keyboard to, and not a part of another such control.
inline bool isControl(const QWidget& widget, const QWidget& window) {
    for (const QWidget* above = widget.parentWidget(); above != nullptr && above != &window; above = above->parentWidget()) {
        if (qobject_cast<const TapTarget*>(above) != nullptr) return false;
    }
    return (widget.focusPolicy() & Qt::TabFocus) != 0 || qobject_cast<const TapTarget*>(&widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

inline bool takesClick(const QWidget& widget) {
    return qobject_cast<const TapTarget*>(&widget) != nullptr || qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

// A checked state a control shows, where it shows one.
inline std::optional<bool> shownChecked(const QWidget& widget) {
    if (const auto* toggle = qobject_cast<const ToggleSwitch*>(&widget)) return toggle->isOn();
    if (const auto* tab = qobject_cast<const TabBarItem*>(&widget)) return tab->isSelected();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && button->isCheckable()) {
        return button->isChecked();
    }
    return std::nullopt;
}

// The action a click gives, as the control's interface offers it.
inline QString clickAction(QAccessibleInterface& iface) {
    QAccessibleActionInterface* actions = iface.actionInterface();
    if (actions == nullptr) return {};
    const QStringList names = actions->actionNames();
    for (const QString& name : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        if (names.contains(name)) return name;
    }
    return {};
}

// A left click at `point` of `widget`, given to the widget under it as the window system would.
inline void clickAt(QWidget& widget, const QPoint& point) {
    QWidget* target = widget.childAt(point);
    if (target == nullptr) target = &widget;
    const QPointF local = target->mapFrom(&widget, QPointF(point));
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Where a click on the control lands: its widget, or for a row the list's viewport. None for a row
// out of sight.
inline std::optional<std::pair<QWidget*, QPoint>> clickPlace(QAccessibleInterface& iface) {
    if (auto* widget = qobject_cast<QWidget*>(iface.object())) return std::pair{widget, widget->rect().center()};
    QAccessibleInterface* list = iface.parent();
    auto* area = list != nullptr ? qobject_cast<QAbstractScrollArea*>(list->object()) : nullptr;
    if (area == nullptr) return std::nullopt;
    const QPoint at = area->viewport()->mapFromGlobal(iface.rect().center());
    if (!area->viewport()->rect().contains(at)) return std::nullopt;
    return std::pair{area->viewport(), at};
}

// Runs `use` and puts away whatever it opened: a menu (whose nested loop would wait for a user)
// and any window that was not there before.
inline void useAndPutAway(const std::function<void()>& use) {
    const QWidgetList before = QApplication::topLevelWidgets();
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    closer.start();
    use();
    QApplication::processEvents();
    closer.stop();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!before.contains(top) && top->isVisible()) top->close();
    }
    QApplication::processEvents();
}

// Pressing the control through its interface does what a click on it does, as the store sees it.
// The control is looked up again by its id: an earlier use may have taken it away.
inline void expectTheActionIsTheClick(QAccessible::Id id, const UseProbe& probe, const std::string& at) {
    QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
    if (iface == nullptr || !iface->isValid() || iface->state().invisible || iface->state().disabled) return;
    const QString action = clickAction(*iface);
    EXPECT_FALSE(action.isEmpty()) << "no press or toggle action: " << at;
    const std::optional<std::pair<QWidget*, QPoint>> place = clickPlace(*iface);
    if (action.isEmpty() || !place) return;
    QPointer<QWidget> target = place->first;
    probe.hold(true);
    // Work an earlier use began may still land inside a count on a busy machine, so a pair that
    // differs is tried again; an action that does not do what the click does differs every time.
    std::size_t from = 0;
    std::size_t middle = 0;
    std::size_t to = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // What earlier uses left waiting lands first, outside either count.
        QApplication::processEvents();
        from = probe.mark();
        useAndPutAway([&] { iface->actionInterface()->doAction(action); });
        middle = probe.mark();
        if (!target.isNull()) useAndPutAway([&] { clickAt(*target, place->second); });
        to = probe.mark();
        if (probe.same(from, middle, to) || target.isNull()) break;
        iface = QAccessible::accessibleInterface(id);
        if (iface == nullptr || !iface->isValid()) break;
    }
    probe.hold(false);
    EXPECT_TRUE(probe.same(from, middle, to))
        << "its action sent " << (middle - from) << " actions, a click " << (to - middle) << ": " << at;
}

}  // namespace accessible_detail

// Walks the window's accessibility tree: every control the window shows (a widget that takes a
// click or the keyboard, and each row of a list) is in it with a role that says what it is, a name,
// its state and, where a click uses it, the action that does what the click does; no name is a
// symbol's; nothing the window shows is in it that says nothing (a decorative symbol, a filler).
inline void expectEveryControlAccessible(QWidget& window, const std::string& screen, const UseProbe& probe) {
    using namespace accessible_detail;
    SCOPED_TRACE(screen);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(root, nullptr);
    std::vector<Node> nodes;
    collect(*root, describe(*root), nodes);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    std::set<const QObject*> inTree;
    std::vector<Node> controls;
    for (const Node& node : nodes) {
        QAccessibleInterface& iface = *node.iface;
        if (QObject* object = iface.object()) inTree.insert(object);
        const auto* widget = qobject_cast<QWidget*>(iface.object());
        const bool shown = widget != nullptr ? widget->isVisibleTo(&window) : !iface.state().invisible;
        if (!shown) continue;
        const QString name = iface.text(QAccessible::Name);
        EXPECT_FALSE(isSymbolName(name)) << "a symbol's name: " << node.path;
        EXPECT_FALSE(isSymbolName(iface.text(QAccessible::Description))) << "a symbol's name: " << node.path;
        const bool item = iface.role() == QAccessible::ListItem && iface.object() == nullptr;
        const bool control = item || (widget != nullptr && isControl(*widget, window));
        if (control) {
            controls.push_back(node);
            continue;
        }
        // What is neither a control nor says anything nor holds anything is only decoration; a
        // scroll area's viewport is Qt's own part of it.
        const auto* area = widget != nullptr ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
        if (area != nullptr && area->viewport() == widget) continue;
        // A reader says an unnamed layered pane by its kind before each control it holds.
        EXPECT_FALSE(name.isEmpty() && iface.role() == QAccessible::LayeredPane) << "an unnamed layered pane: " << node.path;
        const bool says = !name.isEmpty() || !iface.text(QAccessible::Value).isEmpty();
        EXPECT_TRUE(says || iface.childCount() > 0) << "says nothing: " << node.path;
    }

    // Every control the window shows is found in the tree.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !isControl(*widget, window)) continue;
        EXPECT_TRUE(inTree.count(widget) == 1)
            << "not in the tree: " << widget->metaObject()->className() << " '"
            << widget->accessibleName().toStdString() << "'";
    }

    std::vector<std::pair<QAccessible::Id, std::string>> used;
    for (const Node& node : controls) {
        QAccessibleInterface& iface = *node.iface;
        const QAccessible::Role role = iface.role();
        EXPECT_TRUE(role != QAccessible::Client && role != QAccessible::Pane && role != QAccessible::Grouping &&
                    role != QAccessible::Whitespace && role != QAccessible::NoRole)
            << "no role of a control: " << node.path;
        EXPECT_FALSE(iface.text(QAccessible::Name).trimmed().isEmpty()) << "no name: " << node.path;
        const QAccessible::State state = iface.state();
        auto* widget = qobject_cast<QWidget*>(iface.object());
        if (widget == nullptr) {
            // A row of a list: focusable where the list is, and pressed as a click opens it.
            QAccessibleInterface* list = iface.parent();
            auto* area = list != nullptr ? qobject_cast<QAbstractScrollArea*>(list->object()) : nullptr;
            ASSERT_NE(area, nullptr) << node.path;
            EXPECT_EQ(bool(state.focusable), area->focusPolicy() != Qt::NoFocus) << node.path;
            if (area->focusPolicy() != Qt::NoFocus) used.push_back({QAccessible::uniqueId(&iface), node.path});
            continue;
        }
        EXPECT_EQ(bool(state.focusable), widget->focusPolicy() != Qt::NoFocus)
            << "focusable: " << node.path;
        EXPECT_EQ(bool(state.focused), widget->hasFocus()) << "focused: " << node.path;
        EXPECT_EQ(bool(state.disabled), !widget->isEnabled()) << "disabled: " << node.path;
        if (const std::optional<bool> checked = shownChecked(*widget)) {
            const bool shownAs = state.checked || state.selected;
            EXPECT_TRUE(state.checkable || role == QAccessible::PageTab) << "checkable: " << node.path;
            EXPECT_EQ(shownAs, *checked) << "checked: " << node.path;
        }
        if (takesClick(*widget)) used.push_back({QAccessible::uniqueId(&iface), node.path});
    }
    // Used last: a use may change what the window shows.
    if (!probe.holds) return;
    for (const auto& [id, path] : used) expectTheActionIsTheClick(id, probe, path);
}

}  // namespace tess::testing
