// The vault's file chooser as the user meets it: where it starts, the look it wears over a screen,
// and the one answer it gives however it goes.
#include "ui/platform/QtDocumentPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/notes/TempFolder.h"
#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessPalette.h"

namespace tess {
namespace {
namespace qt_document_picker_test {

using testing::waitUntil;

struct Answers {
    std::vector<std::string> picked;
    int cancelled = 0;
};

// A window of the desktop's look holding a dark screen with a button, as the main window holds
// the signed-in screen.
struct Window {
    QWidget window;
    QWidget* screen = nullptr;
    QPushButton* button = nullptr;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        screen = new QWidget;
        layout->addWidget(screen);
        button = new QPushButton(QStringLiteral("Choose File"), screen);
        InterfaceStyleSource::forceStyle(screen, InterfaceStyle::dark);
        window.resize(390, 600);
        window.show();
        QApplication::processEvents();
    }
};

// Opens the chooser and returns it.
QPointer<QFileDialog> open(QtDocumentPicker& picker, QWidget& window, Answers& answers) {
    picker.pickFile([&answers](const std::string& path) { answers.picked.push_back(path); },
                    [&answers] { ++answers.cancelled; });
    QApplication::processEvents();
    QPointer<QFileDialog> dialog;
    for (auto* candidate : window.findChildren<QFileDialog*>()) {
        if (candidate->isVisible()) dialog = candidate;
    }
    return dialog;
}

// Closes it as the user would and lets it go.
void close(QPointer<QFileDialog>& dialog, bool accept) {
    // As the dialog's own button does: QFileDialog checks the chosen file.
    QDialog* asDialog = dialog.data();
    if (accept) {
        asDialog->accept();
    } else {
        asDialog->reject();
    }
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

QString folderOf(const QFileDialog& dialog) { return dialog.directory().absolutePath(); }

TEST(QtDocumentPicker, StartsAtHomeThenWhereTheLastFileWasChosen) {
    Window w;
    QtDocumentPicker picker(&w.window);
    Answers answers;
    testing::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "papers";
    const std::filesystem::path file = folder / "report.pdf";
    testing::writeAll(file, "%PDF");
    ASSERT_NE(QDir::currentPath(), QDir::homePath()) << "the working folder must differ from home to tell them apart";

    QPointer<QFileDialog> dialog = open(picker, w.window, answers);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a File"));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << "the desktop's chooser where it has one";
    EXPECT_EQ(folderOf(*dialog), QDir::homePath()) << "not the program's working folder";
    // Typed into the name field, as a user may.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(file.string()));
    close(dialog, true);
    EXPECT_EQ(answers.picked, std::vector<std::string>{file.string()});

    struct Step {
        const char* what;
        bool removeFolder;
        QString expected;
    };
    // Each chooser is closed without a choice.
    const Step steps[] = {
        {"after a choice: that file's folder", false, QString::fromStdString(folder.string())},
        {"a cancel changes nothing", false, QString::fromStdString(folder.string())},
        {"the folder gone: home again", true, QDir::homePath()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.removeFolder) std::filesystem::remove_all(folder);
        dialog = open(picker, w.window, answers);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(folderOf(*dialog), step.expected);
        EXPECT_EQ(picker.startFolder(), step.expected);
        close(dialog, false);
    }
    EXPECT_EQ(answers.picked.size(), 1u);
    EXPECT_EQ(answers.cancelled, 3);
}

TEST(QtDocumentPicker, WearsTheLookOfTheScreenThatAskedNotOfItsWindow) {
    Window w;
    // The window follows a light desktop; the screen in it is dark.
    w.window.setPalette(TessPalette::of(InterfaceStyle::light));
    QtDocumentPicker picker(&w.window);
    Answers answers;
    testing::click(*w.button);
    ASSERT_EQ(w.window.focusWidget(), w.button) << "a pressed button takes the focus";

    QPointer<QFileDialog> dialog = open(picker, w.window, answers);
    ASSERT_NE(dialog, nullptr);
    const QColor ground = TessColors::surface().resolve(InterfaceStyle::dark);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), ground);
    testing::savePng(*dialog, "vault-file-chooser-dark");
    const QImage picture = dialog->grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), ground) << "the dialog's own ground";
    // The file list lies on the field colour of the look, its names in the text colour.
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), TessColors::onSurface().resolve(InterfaceStyle::dark))
            << label->text().toStdString();
    }
    close(dialog, false);
    EXPECT_EQ(answers.cancelled, 1);
}

TEST(QtDocumentPicker, AnswersOnceWhenItGoesWithItsWindow) {
    auto w = std::make_unique<Window>();
    QtDocumentPicker picker(&w->window);
    Answers answers;
    QPointer<QFileDialog> dialog = open(picker, w->window, answers);
    ASSERT_NE(dialog, nullptr);
    w.reset();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(answers.picked.empty());
    EXPECT_EQ(answers.cancelled, 1);
}

}  // namespace qt_document_picker_test
}  // namespace
}  // namespace tess
