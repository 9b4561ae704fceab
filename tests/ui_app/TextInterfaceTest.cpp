// Text an assistive tool puts in through the text interface (dictation, an on-screen keyboard, a
// reader's paste) is an edit like typing, in every field: the screen hears it, and what hangs on
// the text follows (Open shows, Send turns on). The program's own text is not heard back.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/app/CardButton.h"
#include "ui/app/RevealInputView.h"
#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessTextField.h"
#include "ui/notes/ContentEditor.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/teams/ListTextField.h"

namespace tess {
namespace {
namespace text_interface_test {

struct Field {
    const char* name;
    // The field as its screen makes it; what it hears goes to `heard`.
    std::function<QWidget*(std::vector<QString>& heard)> make;
    // The editor a tool writes to.
    std::function<QWidget*(QWidget&)> editor;
    // The program's own text going in.
    std::function<void(QWidget&, const QString&)> write;
    // What typing turns on, where the field has it.
    std::function<bool(QWidget&)> acts;
};

std::vector<Field> fields() {
    const auto noAct = [](QWidget&) { return true; };
    return {
        {"reveal field",
         [](std::vector<QString>& heard) {
             return new RevealInputView({"", [&heard](const QString& t) { heard.push_back(t); }}, [] {}, [] {}, [] {});
         },
         [](QWidget& w) -> QWidget* { return static_cast<RevealInputView&>(w).editor(); },
         [](QWidget& w, const QString& t) { static_cast<RevealInputView&>(w).setText(t); },
         [](QWidget& w) { return static_cast<RevealInputView&>(w).submitButton()->isVisibleTo(&w); }},
        {"stream message",
         [](std::vector<QString>& heard) {
             return new StreamComposeBar([&heard](const QString& t) { heard.push_back(t); }, [] {});
         },
         [](QWidget& w) -> QWidget* { return static_cast<StreamComposeBar&>(w).field(); },
         [](QWidget& w, const QString& t) { static_cast<StreamComposeBar&>(w).setText(t); },
         [](QWidget& w) { return static_cast<StreamComposeBar&>(w).sendButton()->isEnabled(); }},
        {"team name",
         [](std::vector<QString>& heard) {
             return new ListTextField("Team name", {"", [&heard](const QString& t) { heard.push_back(t); }},
                                      TessFont::body(), TessColors::onSurface());
         },
         [](QWidget& w) -> QWidget* { return static_cast<ListTextField&>(w).editor(); },
         [](QWidget& w, const QString& t) { static_cast<ListTextField&>(w).setText(t); }, noAct},
        {"note title",
         [](std::vector<QString>& heard) {
             return new TessTextField("Title (optional)", {"", [&heard](const QString& t) { heard.push_back(t); }});
         },
         [](QWidget& w) -> QWidget* { return static_cast<TessTextField&>(w).editor(); },
         [](QWidget& w, const QString& t) { static_cast<TessTextField&>(w).setText(t); }, noAct},
        {"note body",
         [](std::vector<QString>& heard) {
             return new ContentEditor("Write your note…", {"", [&heard](const QString& t) { heard.push_back(t); }});
         },
         [](QWidget& w) -> QWidget* { return static_cast<ContentEditor&>(w).editor(); },
         [](QWidget& w, const QString& t) { static_cast<ContentEditor&>(w).setText(t); }, noAct},
    };
}

struct Way {
    const char* name;
    std::function<void(QAccessibleInterface&)> put;
    QString result;
};

TEST(TextInterface, TextAToolPutsInActsAsTypedInEveryField) {
    const std::vector<Way> ways{
        {"insertText", [](QAccessibleInterface& i) { i.editableTextInterface()->insertText(0, "abc"); }, "abc"},
        {"replaceText", [](QAccessibleInterface& i) { i.editableTextInterface()->replaceText(0, 0, "abc"); }, "abc"},
        {"setText", [](QAccessibleInterface& i) { i.setText(QAccessible::Value, "abc"); }, "abc"},
    };
    for (const Field& field : fields()) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(field.name) + " by " + way.name);
            std::vector<QString> heard;
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            QWidget* made = field.make(heard);
            layout->addWidget(made);
            window.show();
            QApplication::processEvents();

            // The program's own text is not an edit.
            field.write(*made, "x");
            field.write(*made, "");
            EXPECT_TRUE(heard.empty());

            QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(field.editor(*made));
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(editor->role(), QAccessible::EditableText);
            ASSERT_NE(editor->editableTextInterface(), nullptr);
            way.put(*editor);
            QApplication::processEvents();
            EXPECT_EQ(heard, std::vector<QString>{way.result});
            EXPECT_TRUE(field.acts(*made)) << "what typing turns on";
        }
    }
}

}  // namespace text_interface_test
}  // namespace
}  // namespace tess
