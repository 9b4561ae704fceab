#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QStringListModel>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AccessibleEvents.h"
#include "ToolsListening.h"
#include "UiTestSupport.h"
#include "ui/design/AccessibleAnnouncement.h"
#include "ui/design/ActivityIndicator.h"
#include "ui/design/AnnouncementLine.h"
#include "ui/design/Announcer.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/LinkCopyRow.h"
#include "ui/design/ReadableText.h"
#include "ui/design/LinkButton.h"
#include "ui/design/MenuFaceButton.h"
#include "ui/design/NoteQRCard.h"
#include "ui/design/RowListView.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace accessibility_test {

using testing::click;

struct Heard {
    QObject* object;
    QAccessible::Event type;
    int child;
    QAccessible::State changed;
    QString inserted = {};   // the text a text event carries, as the bridge sends it on
    QString removed = {};
    QAccessible::Role role = QAccessible::NoRole;   // of what showed, with its name
    QString name = {};
};

std::vector<Heard>& heardEvents() {
    static std::vector<Heard> heard;
    return heard;
}

void hear(QAccessibleEvent* event) {
    Heard heard{event->object(), event->type(), event->child(), {}};
    switch (event->type()) {
        case QAccessible::StateChanged:
            heard.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            break;
        case QAccessible::TextInserted:
            heard.inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            heard.removed = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            heard.inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
            heard.removed = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved();
            break;
        case QAccessible::ObjectShow:
            if (QAccessibleInterface* shown = event->accessibleInterface()) {
                heard.role = shown->role();
                heard.name = shown->text(QAccessible::Name);
            }
            break;
        default:
            break;
    }
    heardEvents().push_back(std::move(heard));
}

// Assistive tools listen, through Qt's own update handler, for as long as the test runs.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        heardEvents().clear();
        listening_ = std::make_unique<testing::ToolsListening>(&hear);
    }
    void TearDown() override {
        listening_.reset();
        heardEvents().clear();
    }

    static int count(const QObject* object, QAccessible::Event type, int child = -1) {
        int n = 0;
        for (const Heard& heard : heardEvents()) n += heard.object == object && heard.type == type && heard.child == child;
        return n;
    }

    void stopListening() { listening_->setOn(false); }

private:
    std::unique_ptr<testing::ToolsListening> listening_;
};

// A window for the control, shown and active, as the app's are.
class Shown {
public:
    explicit Shown(std::unique_ptr<QWidget> control) : control_(control.release()) {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(control_);
        window_.resize(390, 200);
        window_.show();
        QApplication::setActiveWindow(&window_);
        QCoreApplication::processEvents();
    }
    QWidget& control() { return *control_; }
    QWidget& window() { return window_; }

private:
    QWidget window_;
    QWidget* control_;
};

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QAccessibleActionInterface* actionsOf(QAccessibleInterface* interface) { return interface->actionInterface(); }

// One row: a control as a screen makes it, and what assistive tools must find.
struct Row {
    const char* what;
    std::function<std::unique_ptr<QWidget>(int& taps)> make;
    QAccessible::Role role;
    QString name;
    QStringList actions;
    int tapsPerAction = 1;   // as many as a click gives
    bool checkable = false;
    bool disabled = false;
    bool busy = false;
};

std::vector<Row> rows() {
    const auto count = [](int& taps) { return [&taps] { ++taps; }; };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString focus = QAccessibleActionInterface::setFocusAction();
    return {
        {"TessButton", [count](int& taps) { return std::make_unique<TessButton>("Sign In", false, false, count(taps)); },
         QAccessible::Button, "Sign In", {press, focus}},
        {"TessButton loading",
         [count](int& taps) { return std::make_unique<TessButton>("Sign In", true, false, count(taps)); },
         QAccessible::Button, "Sign In", {press, focus}, 0, false, false, true},
        {"TessButton disabled",
         [count](int& taps) {
             auto button = std::make_unique<TessButton>("Sign In", false, false, count(taps));
             button->setEnabled(false);
             return button;
         },
         QAccessible::Button, "Sign In", {}, 0, false, true},
        {"TessSecondaryButton",
         [count](int& taps) { return std::make_unique<TessSecondaryButton>("Register", count(taps)); },
         QAccessible::Button, "Register", {press, focus}},
        {"LinkButton",
         [count](int& taps) {
             return std::make_unique<LinkButton>(
                 std::vector<LinkButton::Run>{{"No account?", TessColors::onSurfaceVar()}, {"Register", TessColors::primary()}},
                 TessFont::body(), count(taps));
         },
         QAccessible::Link, "No account? Register", {press, focus}},
        {"BarTextButton",
         [count](int& taps) {
             return std::make_unique<BarTextButton>("Cancel", TessFont::body(), TessColors::primary(), count(taps));
         },
         QAccessible::Button, "Cancel", {press, focus}},
        {"SymbolButton",
         [count](int& taps) {
             auto button = std::make_unique<SymbolButton>("xmark.circle.fill", TessColors::onSurface(), 20, count(taps));
             button->setIconName("Close");
             return button;
         },
         QAccessible::Button, "Close", {press, focus}},
        {"ToggleSwitch",
         [](int& taps) {
             return std::make_unique<ToggleSwitch>("Remember me", TessFont::body(), TessColors::onSurface(),
                                                   TessColors::primary(), [&taps](bool) { ++taps; });
         },
         QAccessible::CheckBox, "Remember me", {QAccessibleActionInterface::toggleAction(), focus}, 1, true},
        {"MenuFaceButton", [count](int& taps) { return std::make_unique<MenuFaceButton>("1 hour", count(taps)); },
         QAccessible::ButtonMenu, "1 hour", {press, focus}},
        {"TessPill", [](int&) { return std::make_unique<TessPill>("Credits", "12", TessColors::primary()); },
         QAccessible::StaticText, "Credits: 12", {}, 0},
        {"TextLabel",
         [](int&) { return std::make_unique<TextLabel>("Notes vanish once read", TessFont::body(), TessColors::onSurface()); },
         QAccessible::StaticText, "Notes vanish once read", {}, 0},
        {"TessErrorBanner", [](int&) { return std::make_unique<TessErrorBanner>("Wrong password"); },
         QAccessible::AlertMessage, "Wrong password", {}, 0},
        {"TessQRCodeView", [](int&) { return std::make_unique<TessQRCodeView>("https://example.org/n/1#k", 120); },
         QAccessible::Graphic, "QR code of the link", {}, 0},
        {"NoteQRCard", [](int&) { return std::make_unique<NoteQRCard>("https://example.org/n/1#k", std::nullopt); },
         QAccessible::Graphic, "QR code of the note's link", {}, 0},
        {"ActivityIndicator", [](int&) { return std::make_unique<ActivityIndicator>(TessColors::primary()); },
         QAccessible::ProgressBar, "Loading", {}, 0, false, false, true},
    };
}

TEST_F(Accessibility, EveryControlHasItsRoleNameStateAndActionsAndItsActionDoesWhatItsClickDoes) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        int taps = 0;
        Shown shown(row.make(taps));
        QAccessibleInterface* control = accessible(&shown.control());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), row.role);
        EXPECT_EQ(control->text(QAccessible::Name), row.name);
        EXPECT_EQ(control->childCount(), 0) << "read as one thing";
        const QAccessible::State state = control->state();
        EXPECT_EQ(state.checkable, row.checkable);
        EXPECT_EQ(state.disabled, row.disabled);
        EXPECT_EQ(state.busy, row.busy);
        const bool acts = !row.actions.isEmpty() || row.disabled;
        EXPECT_EQ(state.focusable, acts);
        EXPECT_FALSE(state.invisible);
        QAccessibleActionInterface* actions = actionsOf(control);
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames(), row.actions);
        if (!acts) continue;

        // The first action is the click's; done through the interface, it runs what a click runs.
        const QString tap = row.actions.isEmpty() ? QAccessibleActionInterface::pressAction() : row.actions.first();
        actions->doAction(tap);
        EXPECT_EQ(taps, 0) << "the action's call is answered first";
        QApplication::processEvents();
        EXPECT_EQ(taps, row.tapsPerAction);
        taps = 0;
        click(shown.control());
        EXPECT_EQ(taps, row.tapsPerAction) << "the click";

        // SetFocus puts the focus on the control, and the tools hear of it.
        if (!row.actions.contains(QAccessibleActionInterface::setFocusAction())) continue;
        shown.control().clearFocus();   // the window's activation gave it the focus
        EXPECT_FALSE(control->state().focused);
        heardEvents().clear();
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        EXPECT_TRUE(shown.control().hasFocus());
        EXPECT_TRUE(control->state().focused);
        EXPECT_EQ(count(&shown.control(), QAccessible::Focus), 1);
    }
}

TEST_F(Accessibility, ASwitchToggledFromItsActionIsCheckedOnceItsOwnerSaysSoAndThatIsHeard) {
    std::vector<bool> asked;
    auto* remember = new ToggleSwitch("Remember me", TessFont::body(), TessColors::onSurface(), TessColors::primary(),
                                      [&asked](bool on) { asked.push_back(on); });
    Shown shown{std::unique_ptr<QWidget>(remember)};
    QAccessibleInterface* control = accessible(remember);
    EXPECT_FALSE(control->state().checked);
    actionsOf(control)->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    ASSERT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(control->state().checked) << "the owner decides";
    remember->setOn(true);
    EXPECT_TRUE(control->state().checked);
    ASSERT_EQ(count(remember, QAccessible::StateChanged), 1);
    EXPECT_TRUE(heardEvents().back().changed.checked);
    remember->setOn(true);
    EXPECT_EQ(count(remember, QAccessible::StateChanged), 1) << "no change, nothing heard";
    actionsOf(control)->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(Accessibility, ASegmentedControlIsAListOfPageTabsWhosePressChoosesAsAClickDoes) {
    std::vector<int> chosen;
    auto* period = new SegmentedControl("Period", {"Day", "Week", "Month"}, 0,
                                        [&chosen](int index) { chosen.push_back(index); });
    Shown shown{std::unique_ptr<QWidget>(period)};
    QAccessibleInterface* list = accessible(period);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), "Period");
    ASSERT_EQ(list->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), period->segments().at(i));
        EXPECT_EQ(tab->state().selected, i == 0);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(list->child(i), tab) << "one interface per segment";
        EXPECT_TRUE(shown.window().geometry().contains(tab->rect().center()));
    }
    actionsOf(list->child(2))->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    click(*period, period->segmentArea(2).center());
    EXPECT_EQ(chosen, (std::vector<int>{2, 2})) << "the action and the click";
    period->setSelected(2);
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_EQ(count(period, QAccessible::StateChanged, 0), 1);
    EXPECT_EQ(count(period, QAccessible::StateChanged, 2), 1);
}

// A menu opened through an action opens once the action's call has been answered (a reader waits
// for the answer, and a menu's own loop would hold it), then stands in the tree with an item
// focused: the current choice of a pull-down button, the first entry of a row's menu.
TEST_F(Accessibility, AMenuOpenedByAnActionOpensAfterTheCallWithItsItemFocused) {
    QMenu choices;
    for (const char* entry : {"1 hour", "24 hours", "7 days"}) choices.addAction(entry);
    auto* expiry = new MenuFaceButton("24 hours", {});
    expiry->setAction([expiry, &choices] { expiry->popUp(choices); });
    Shown face{std::unique_ptr<QWidget>(expiry)};
    actionsOf(accessible(expiry))->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(choices.isVisible()) << "the call returns before the menu opens";
    ASSERT_TRUE(testing::waitUntil([&] { return choices.isVisible(); }));
    ASSERT_NE(choices.activeAction(), nullptr);
    EXPECT_EQ(choices.activeAction()->text(), "24 hours");
    EXPECT_EQ(count(&choices, QAccessible::Focus, 1), 1) << "the reader is on the current choice";
    QAccessibleInterface* menu = accessible(&choices);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_EQ(menu->childCount(), 3);
    EXPECT_TRUE(menu->child(1)->state().focused) << "the tree shows the item focused";
    choices.close();

    // A row's menu runs a loop of its own: the call is answered, and the loop runs after.
    QStringListModel model({"First", "Second"});
    auto* rows = new RowListView;
    rows->setModel(&model, 44, [](QPainter&, const QStyleOptionViewItem&, int) {});
    rows->setMinimumHeight(120);
    bool inMenu = false;
    QString focusedEntry;
    int menuFocusEvents = 0;
    rows->onMenu([&](int, const QPoint& at) {
        QMenu menu;
        menu.addAction("Copy Link");
        menu.addAction("Delete");
        QTimer::singleShot(0, &menu, [&] {
            // Once the menu has opened: what it has focused, then it closes as Escape would.
            QTimer::singleShot(0, &menu, [&] {
                focusedEntry = menu.activeAction() ? menu.activeAction()->text() : QString();
                menuFocusEvents = count(&menu, QAccessible::Focus, 0);
                menu.close();
            });
        });
        inMenu = true;
        menu.exec(at);
        inMenu = false;
    });
    Shown list{std::unique_ptr<QWidget>(rows)};
    QAccessibleInterface* second = accessible(rows)->child(1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(actionsOf(second)->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actionsOf(second)->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(inMenu);
    EXPECT_TRUE(focusedEntry.isEmpty()) << "the call returns before the menu opens";
    ASSERT_TRUE(testing::waitUntil([&] { return !focusedEntry.isEmpty(); }));
    EXPECT_EQ(focusedEntry, "Copy Link");
    EXPECT_EQ(menuFocusEvents, 1);
    EXPECT_EQ(rows->currentRow(), 1);
}

// Behind a modal sheet a click is refused, and so is every action a tool asks of a control there:
// a button's press, a segment's, a row's. Once the sheet is gone they act again.
TEST_F(Accessibility, AControlBehindAModalSheetRefusesItsActions) {
    int taps = 0;
    std::vector<int> chosen;
    std::vector<int> opened;
    QStringListModel model({"First", "Second"});
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* chat = new TessSecondaryButton("Chat", [&taps] { ++taps; });
    auto* period = new SegmentedControl("Period", {"Day", "Week"}, 0, [&chosen](int index) { chosen.push_back(index); });
    auto* rows = new RowListView;
    rows->setModel(&model, 44, [](QPainter&, const QStyleOptionViewItem&, int) {});
    rows->setMinimumHeight(100);
    rows->onActivate([&opened](int row) { opened.push_back(row); });
    column->addWidget(chat);
    column->addWidget(period);
    column->addWidget(rows);
    Shown shown{std::unique_ptr<QWidget>(page)};
    const auto actAll = [&] {
        actionsOf(accessible(chat))->doAction(QAccessibleActionInterface::pressAction());
        actionsOf(accessible(period)->child(1))->doAction(QAccessibleActionInterface::pressAction());
        actionsOf(accessible(rows)->child(1))->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
    };

    auto sheet = std::make_unique<QDialog>(&shown.window());
    sheet->setWindowModality(Qt::WindowModal);
    auto* cancel = new TessSecondaryButton("Cancel", [&taps] { taps += 100; });
    (new QVBoxLayout(sheet.get()))->addWidget(cancel);
    sheet->show();
    QApplication::setActiveWindow(sheet.get());
    QApplication::processEvents();
    actAll();
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(opened.empty());
    actionsOf(accessible(cancel))->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(taps, 100) << "the sheet's own controls act";

    sheet.reset();
    QApplication::setActiveWindow(&shown.window());
    actAll();
    EXPECT_EQ(taps, 101);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(opened, std::vector<int>{1});
}

TEST_F(Accessibility, AFieldIsEditableTextNamedByItsLabelOrPlaceholderAndWhatAToolTypesWritesThrough) {
    std::vector<QString> written;
    auto* field = new TessTextField("User name", {"", [&written](const QString& text) { written.push_back(text); }});
    Shown shown{std::unique_ptr<QWidget>(field)};
    QAccessibleInterface* editor = accessible(field->editor());
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    EXPECT_EQ(editor->text(QAccessible::Name), "User name");
    EXPECT_FALSE(editor->state().passwordEdit);
    field->setLabel("Account name");
    EXPECT_EQ(editor->text(QAccessible::Name), "Account name");

    ASSERT_NE(editor->editableTextInterface(), nullptr);
    editor->editableTextInterface()->insertText(0, "alice");
    EXPECT_EQ(written, std::vector<QString>{"alice"}) << "the store hears what the tool typed";
    ASSERT_NE(editor->textInterface(), nullptr);
    EXPECT_EQ(editor->textInterface()->text(0, 5), "alice");
    field->setText("alice");
    field->setText("bob");
    EXPECT_EQ(written, std::vector<QString>{"alice"}) << "the caller's own value is no edit";
    EXPECT_GE(count(field->editor(), QAccessible::TextUpdated) + count(field->editor(), QAccessible::TextInserted), 1);

    field->clearFocus();
    heardEvents().clear();
    field->setFocus();   // as a screen's own code moves it
    EXPECT_TRUE(editor->state().focused);
    EXPECT_EQ(count(field->editor(), QAccessible::Focus), 1);
}

TEST_F(Accessibility, ASecureFieldIsPasswordTextNamedByItsPlaceholder) {
    auto* field = new TessTextField("Password", {"", [](const QString&) {}}, true);
    Shown shown{std::unique_ptr<QWidget>(field)};
    QAccessibleInterface* editor = accessible(field->editor());
    EXPECT_EQ(editor->text(QAccessible::Name), "Password");
    EXPECT_TRUE(editor->state().passwordEdit);
}

// Keys as the keyboard gives them to the field that has the focus.
void press(QWidget& field, Qt::Key key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &up);
}

void type(QLineEdit& field, const QString& text) {
    for (const QChar c : text) press(field, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

// A field that holds a password, as the screens make them.
struct SecretField {
    const char* what;
    std::function<std::unique_ptr<QWidget>(const QString& initial)> make;
    std::function<QLineEdit*(QWidget&)> editor;
    bool secure;
};

// A way a text gets into a field, and what it takes out again.
struct Entry {
    const char* what;
    std::function<void(QLineEdit&, const QString&)> enter;
    bool madeWithIt = false;   // the field is made holding the text
    bool takenOut = false;
};

std::vector<SecretField> secretFields() {
    const auto tessField = [](bool secure) {
        return [secure](const QString& initial) {
            return std::make_unique<TessTextField>("Password", TextBinding{initial, [](const QString&) {}}, secure);
        };
    };
    const auto editorOfTessField = [](QWidget& field) { return static_cast<TessTextField&>(field).editor(); };
    // The owner's password prompt is Qt's own line edit.
    const auto lineEdit = [](QLineEdit::EchoMode mode) {
        return [mode](const QString& initial) {
            auto edit = std::make_unique<QLineEdit>();
            edit->setEchoMode(mode);
            edit->setText(initial);
            return edit;
        };
    };
    const auto itself = [](QWidget& field) { return &static_cast<QLineEdit&>(field); };
    return {
        {"secure TessTextField", tessField(true), editorOfTessField, true},
        {"QLineEdit in Password mode", lineEdit(QLineEdit::Password), itself, true},
        {"QLineEdit echoing while edited", lineEdit(QLineEdit::PasswordEchoOnEdit), itself, true},
        {"plain TessTextField", tessField(false), editorOfTessField, false},
        {"plain QLineEdit", lineEdit(QLineEdit::Normal), itself, false},
    };
}

std::vector<Entry> entries() {
    return {
        {"typed", [](QLineEdit& field, const QString& text) { type(field, text); }},
        {"typed and erased",
         [](QLineEdit& field, const QString& text) {
             type(field, text);
             for (qsizetype i = 0; i < text.size(); ++i) press(field, Qt::Key_Backspace);
         },
         false, true},
        {"set", [](QLineEdit& field, const QString& text) { field.setText(text); }},
        {"set and cleared",
         [](QLineEdit& field, const QString& text) {
             field.setText(text);
             field.clear();
         },
         false, true},
        {"pasted",
         [](QLineEdit& field, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             field.paste();
         }},
        {"inserted through the text interface",
         [](QLineEdit& field, const QString& text) {
             accessible(&field)->editableTextInterface()->insertText(0, text);
         }},
        {"filled as the field is made", [](QLineEdit&, const QString&) {}, true},
    };
}

// A password typed, pasted, set, filled or put in by an assistive tool, and taken out again: every
// change is told, and in a password field each character goes out as "•", so no tool hears one of
// them; every other field's changes go out as they are.
TEST_F(Accessibility, APasswordFieldsChangesReachToolsAsBulletsAndOtherFieldsChangesAsTheyAre) {
    const QString secret = QStringLiteral("Secret-77");
    const QString bullets(secret.size(), QChar(0x2022));
    for (const SecretField& kind : secretFields()) {
        for (const Entry& entry : entries()) {
            SCOPED_TRACE(std::string(kind.what) + ", " + entry.what);
            heardEvents().clear();
            Shown shown(kind.make(entry.madeWithIt ? secret : QString()));
            QLineEdit* field = kind.editor(shown.control());
            field->setFocus();
            entry.enter(*field, secret);
            EXPECT_EQ(field->text(), entry.takenOut ? QString() : secret) << "the field holds the real text";

            QString inserted;
            QString removed;
            for (const Heard& heard : heardEvents()) {
                for (const QString& text : {heard.inserted, heard.removed}) {
                    for (const QChar c : secret) {
                        if (kind.secure) {
                            EXPECT_FALSE(text.contains(c)) << "a character of the password went out";
                        }
                    }
                }
                if (heard.object != field) continue;
                inserted += heard.inserted;
                removed += heard.removed;
            }
            const QString in = kind.secure ? bullets : secret;
            EXPECT_EQ(inserted, in) << "each change is told";
            if (!entry.takenOut) {
                EXPECT_EQ(removed, QString());
            } else if (kind.secure) {
                EXPECT_EQ(removed, bullets);
            } else {
                QString erased = removed;
                std::sort(erased.begin(), erased.end());
                QString sorted = secret;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(erased, sorted);
            }
        }
    }
}

TEST_F(Accessibility, AnErrorBannerIsAnAlertHeardWhenItAppearsAndWhenItsMessageChanges) {
    auto* banner = new TessErrorBanner("Wrong password");
    banner->hide();
    Shown shown{std::unique_ptr<QWidget>(banner)};
    EXPECT_EQ(count(banner, QAccessible::Alert), 0) << "hidden";
    banner->setMessage("Still wrong");
    EXPECT_EQ(count(banner, QAccessible::Alert), 0) << "hidden";
    banner->show();
    EXPECT_EQ(count(banner, QAccessible::Alert), 1);
    banner->setMessage("Too many tries");
    EXPECT_EQ(count(banner, QAccessible::Alert), 2);
    EXPECT_EQ(accessible(banner)->text(QAccessible::Name), "Too many tries");
    EXPECT_TRUE(accessible(banner)->text(QAccessible::Description).isEmpty()) << "read once";
}

TEST_F(Accessibility, TheHelperTellsOfAStatusLineAnAlertAndASheet) {
    QWidget sheet;
    auto* status = new TextLabel("Connecting…", TessFont::body(), TessColors::onSurface(), Qt::AlignLeft, 0,
                                 PlainTextBlock::Wrap::words, &sheet);
    heardEvents().clear();
    status->setText("Live");
    EXPECT_EQ(count(status, QAccessible::NameChanged), 1) << "a label's new text is heard as Qt's labels' is";
    AccessibleAnnouncement::alert(*status);
    AccessibleAnnouncement::dialogShown(sheet);
    AccessibleAnnouncement::dialogHidden(sheet);
    EXPECT_EQ(count(status, QAccessible::Alert), 1);
    EXPECT_EQ(count(&sheet, QAccessible::DialogStart), 1);
    EXPECT_EQ(count(&sheet, QAccessible::DialogEnd), 1);
}

TEST_F(Accessibility, NothingIsHeardWhileNoToolListens) {
    stopListening();
    TessErrorBanner banner("Wrong password");
    banner.show();
    banner.setMessage("Too many tries");
    EXPECT_TRUE(heardEvents().empty());
}

// Every name in a window's tree, and every widget the tree holds.
void walk(QAccessibleInterface* node, QStringList& names, std::vector<QObject*>& objects) {
    names << node->text(QAccessible::Name) << node->text(QAccessible::Description);
    objects.push_back(node->object());
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(node->indexOfChild(child), i);
        walk(child, names, objects);
    }
}

TEST_F(Accessibility, DecorativeSymbolsAndFillersAreLeftOutAndNoSymbolsNameIsRead) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    auto* lock = new SymbolView("lock.fill", SymbolView::Side{20}, TessColors::primary());
    auto* caption = new TextLabel("End-to-end encrypted", TessFont::body(), TessColors::onSurface());
    auto* filler = new QWidget;
    rowLayout->addWidget(lock);
    rowLayout->addWidget(caption);
    layout->addWidget(row);
    layout->addWidget(filler);
    auto* unnamed = new SymbolButton("doc.on.doc", TessColors::onSurface(), 18, [] {});
    auto* named = new SymbolButton("key.fill", TessColors::onSurface(), 18, [] {});
    named->setIconName("Scan QR Code");
    named->setSymbol("qrcode.viewfinder");
    layout->addWidget(unnamed);
    layout->addWidget(named);
    layout->addWidget(new TessTextField("User name", {"", [](const QString&) {}}));
    page.show();
    QCoreApplication::processEvents();

    QStringList names;
    std::vector<QObject*> objects;
    walk(accessible(&page), names, objects);
    for (const QString& symbol : SystemSymbol::names()) EXPECT_FALSE(names.contains(symbol)) << symbol.toStdString();
    EXPECT_TRUE(names.contains("End-to-end encrypted"));
    EXPECT_TRUE(names.contains("Scan QR Code"));
    EXPECT_TRUE(names.contains("User name"));
    EXPECT_EQ(std::count(objects.begin(), objects.end(), lock), 0) << "a symbol beside its text";
    EXPECT_EQ(std::count(objects.begin(), objects.end(), filler), 0) << "an empty filler";
    EXPECT_EQ(std::count(objects.begin(), objects.end(), caption), 1);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), unnamed), 1);
    EXPECT_TRUE(accessible(lock)->state().invisible);
    EXPECT_TRUE(accessible(lock)->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(accessible(unnamed)->text(QAccessible::Name).isEmpty()) << "unnamed, never its symbol";
}


// A window as the app's are, shown and active, holding a field that has the focus.
struct FocusedWindow {
    FocusedWindow() {
        auto* layout = new QVBoxLayout(&window);
        field = new TessTextField("Message", {"", [](const QString&) {}});
        layout->addWidget(field);
        window.resize(390, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget window;
    TessTextField* field;
};

// What a screen reader says on its own is a notification shown with the message as its name; the
// messages of one turn are said together, each once, and the focus stays where the user types.
TEST(Announcer, AMessageIsANotificationShownWithItsTextSaidOnceAndTheFocusStays) {
    testing::AccessibleEvents events;
    FocusedWindow shown;
    std::size_t from = events.mark();
    Announcer::say(*shown.field, "Link copied");
    Announcer::say(*shown.field, "Link copied");
    Announcer::say(shown.window, "Max Views 3");
    EXPECT_TRUE(events.spoken(from).isEmpty()) << "said as the turn ends";
    QCoreApplication::processEvents();
    EXPECT_EQ(events.spoken(from), QStringList{"Link copied\nMax Views 3"}) << events.describe(from);
    EXPECT_TRUE(shown.field->editor()->hasFocus());

    Announcer* announcer = Announcer::of(shown.window);
    ASSERT_NE(announcer, nullptr);
    AnnouncementLine* line = announcer->lastLine();
    ASSERT_NE(line, nullptr);
    QAccessibleInterface* notification = accessible(line);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_FALSE(notification->state().focusable);
    EXPECT_TRUE(line->geometry().isEmpty()) << "nothing drawn";

    // A later message, the same one too, is shown anew and so said again; the one before leaves.
    from = events.mark();
    Announcer::say(*shown.field, "Link copied");
    QCoreApplication::processEvents();
    EXPECT_EQ(events.spoken(from), QStringList{"Link copied"}) << events.describe(from);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(accessible(line)->text(QAccessible::Name), "Link copied\nMax Views 3")
        << "a reader asking late for the message before still hears it";
    EXPECT_TRUE(shown.field->editor()->hasFocus());
}

TEST(Announcer, NothingIsSaidWhileNoToolListensNorInAHiddenWindow) {
    testing::AccessibleEvents events;
    FocusedWindow shown;
    QWidget hidden;
    std::size_t from = events.mark();
    Announcer::say(hidden, "Wrong password");
    Announcer::say(*shown.field, "   ");
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.spoken(from).isEmpty()) << events.describe(from);
    EXPECT_EQ(Announcer::of(hidden) != nullptr ? Announcer::of(hidden)->lastLine() : nullptr, nullptr);

    Announcer::say(*shown.field, "Wrong password");
    // The tools go away before the turn ends: nothing is shown.
    testing::ToolsListening off([](QAccessibleEvent*) {});
    off.setOn(false);
    QCoreApplication::processEvents();
    ASSERT_NE(Announcer::of(shown.window), nullptr);
    EXPECT_EQ(Announcer::of(shown.window)->lastLine(), nullptr);
}

// Each kind of news the design system's controls show reaches a reader: a banner as it appears or
// its message changes, a segment chosen.
TEST(Announcer, ABannerAppearingOrChangingAndASegmentChosenAreSaid) {
    testing::AccessibleEvents events;
    auto* banner = new TessErrorBanner("Wrong password");
    banner->hide();
    auto* period = new SegmentedControl("Period", {"Day", "Week", "Month"}, 0, [](int) {});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(banner);
    layout->addWidget(period);
    window.show();
    QCoreApplication::processEvents();

    std::size_t from = events.mark();
    banner->setMessage("Still wrong");
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.spoken(from).isEmpty()) << "hidden";
    banner->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.spoken(from), QStringList{"Still wrong"}) << events.describe(from);
    from = events.mark();
    banner->setMessage("Too many tries");
    QCoreApplication::processEvents();
    EXPECT_EQ(events.spoken(from), QStringList{"Too many tries"}) << events.describe(from);

    from = events.mark();
    period->setSelected(2);
    period->setSelected(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(events.spoken(from), QStringList{"Month selected"}) << events.describe(from);
}

// A piece of news (a chat message, with its sender) or, without a sender, anything else said.
struct Said {
    QString text;
    std::optional<QString> from = std::nullopt;
};

void say(QWidget& where, const Said& said) {
    if (said.from) {
        Announcer::say(where, said.text, Announcer::Tally{"new messages", *said.from});
    } else {
        Announcer::say(where, said.text);
    }
}

// News that comes faster than a reader says it: the first is said at once; what comes while it is
// heard waits, and is said next together, or counted where more than a few waited, in its place
// among the rest. Each line keeps its name: a reader reads it when it gets to it.
TEST(Announcer, NewsComingFasterThanItIsHeardIsSaidOnceInOrderOrCounted) {
    struct Case {
        const char* name;
        std::vector<Said> waiting;  // said after the first, while it is heard
        QStringList spoken;         // after the first
    };
    const auto from = [](const char* sender) { return std::optional<QString>(sender); };
    std::vector<Said> burst;
    for (int i = 2; i <= 10; ++i) burst.push_back({QString("alice2: hey %1").arg(i), from("alice2")});
    const std::vector<Case> cases = {
        {"a burst from one sender is counted with it", burst, {"9 new messages from alice2"}},
        {"a few are said together", {{"ada: b", from("ada")}, {"bob: c", from("bob")}}, {"ada: b\nbob: c"}},
        {"many from several are counted",
         {{"ada: b", from("ada")}, {"bob: c", from("bob")}, {"ada: d", from("ada")}, {"bob: e", from("bob")}},
         {"4 new messages"}},
        {"the same message again is said again", {{"bob: hey 1", from("bob")}}, {"bob: hey 1"}},
        {"what else is said keeps its place",
         {{"ada: b", from("ada")}, {"Message copied"}, {"bob: c", from("bob")}},
         {"ada: b", "Message copied", "bob: c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::AccessibleEvents events;
        FocusedWindow shown;
        const std::size_t first = events.mark();
        say(*shown.field, {"bob: hey 1", from("bob")});
        ASSERT_TRUE(testing::waitUntil([&] { return !events.spoken(first).isEmpty(); }));
        const std::size_t rest = events.mark();
        for (const Said& said : c.waiting) say(*shown.field, said);
        QCoreApplication::processEvents();
        EXPECT_TRUE(events.spoken(rest).isEmpty()) << "said while the first is heard:" << events.describe(rest);
        testing::waitUntil([&] { return events.spoken(rest).size() >= c.spoken.size(); });
        EXPECT_EQ(events.spoken(rest), c.spoken) << events.describe(rest);
        for (std::size_t i = first; i < events.all().size(); ++i) {
            const testing::AccessibleEvents::Event& e = events.all()[i];
            if (e.type != QAccessible::ObjectShow || e.role != QAccessible::Notification) continue;
            ASSERT_FALSE(e.object.isNull()) << "a line gone before a reader may read it";
            EXPECT_EQ(accessible(e.object)->text(QAccessible::Name), e.name) << "a line said renamed";
        }
        EXPECT_TRUE(shown.field->editor()->hasFocus());
    }
}

// A reader says a notification with the dialog it is in, the dialog's whole text first, and looks
// no further out than the nearest window: a line in a sheet has a window of its own around it.
TEST(Announcer, ALineInASheetIsInAWindowOfItsOwnWithinTheSheet) {
    testing::AccessibleEvents events;
    QDialog sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(new TextLabel("Max Views", TessFont::body(), TessColors::onSurface()));
    sheet.show();
    QCoreApplication::processEvents();
    Announcer::say(sheet, "Max Views 2");
    QCoreApplication::processEvents();
    ASSERT_NE(Announcer::of(sheet), nullptr);
    AnnouncementLine* line = Announcer::of(sheet)->lastLine();
    ASSERT_NE(line, nullptr);
    QAccessibleInterface* around = accessible(line)->parent();
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(around->role(), QAccessible::Window);
    EXPECT_GE(around->indexOfChild(accessible(line)), 0);
    ASSERT_NE(around->parent(), nullptr);
    EXPECT_EQ(around->parent()->object(), &sheet) << "in the sheet's tree";
    EXPECT_EQ(around->parent()->role(), QAccessible::Dialog);
}

// What the screen shows, the tree reads: a link row's link as a text of its own beside "Copy link",
// and a field's name said once.
TEST(Announcer, ALinkRowReadsItsLinkAndAFieldsDescriptionNeverRepeatsItsName) {
    const QString link = "https://tessarin.net/n/abc#key";
    LinkCopyRow row(link, [] {});
    QAccessibleInterface* copy = accessible(&row);
    EXPECT_EQ(copy->text(QAccessible::Name), "Copy link");
    EXPECT_EQ(copy->text(QAccessible::Description), "") << "read with the control each time it is focused";
    QAccessibleInterface* text = accessible(row.readableLink());
    EXPECT_EQ(text->text(QAccessible::Name), "Link");
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), link);

    TessTextField named("User name", {"", [](const QString&) {}});
    QAccessibleInterface* editor = accessible(named.editor());
    EXPECT_EQ(editor->text(QAccessible::Name), "User name");
    EXPECT_NE(editor->text(QAccessible::Description), "User name");
    TessTextField labelled("2–30 letters or numbers", {"", [](const QString&) {}});
    labelled.setLabel("User name");
    editor = accessible(labelled.editor());
    EXPECT_EQ(editor->text(QAccessible::Name), "User name");
    EXPECT_EQ(editor->text(QAccessible::Description), "2–30 letters or numbers") << "the hint the field shows";

    // The rule every field's editor is described by.
    const struct {
        QString name, placeholder, description;
    } rows[] = {
        {"Message", "Message…", ""},
        {"User name", "user name", ""},
        {"Title", " Title … ", ""},
        {"Title", "", ""},
        {"Title", "Title of the stream…", "Title of the stream…"},
        {"User name", "2–30 letters or numbers", "2–30 letters or numbers"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FittedPlaceholderEdit::descriptionBeside(row.name, row.placeholder), row.description)
            << row.name.toStdString() << " / " << row.placeholder.toStdString();
    }
    TessTextField dotted("Title…", {"", [](const QString&) {}});
    dotted.setLabel("Title");
    EXPECT_TRUE(accessible(dotted.editor())->text(QAccessible::Description).isEmpty());
}

}  // namespace accessibility_test
}  // namespace
}  // namespace tess
