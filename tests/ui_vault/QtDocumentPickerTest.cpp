// The vault's file chooser as the user meets it: where it starts, the look it wears over a screen,
// and the one answer it gives however it goes.
#include "ui/platform/QtDocumentPicker.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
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

// Qt's own choosers keep their columns' widths in the desktop user's Qt settings, shared by every
// Qt program: another left them narrow and fixed, as a user who drew them so.
class NarrowColumnsLeftBehind {
public:
    NarrowColumnsLeftBehind() {
        const QByteArray state = narrowHeader();
        if (!state.isEmpty()) QSettings(sharedFile(), QSettings::IniFormat).setValue(kKey, state);
    }
    ~NarrowColumnsLeftBehind() {
        QSettings settings(sharedFile(), QSettings::IniFormat);
        if (kept_.isValid()) {
            settings.setValue(kKey, kept_);
        } else {
            settings.remove(kKey);
        }
    }

private:
    // The file itself: this process's own Qt settings no longer lead there once a chooser opened.
    static QString sharedFile() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf");
    }
    // The header of a chooser whose columns a user drew narrow.
    static QByteArray narrowHeader() {
        QFileDialog other;
        other.setOption(QFileDialog::DontUseNativeDialog);
        other.show();
        QApplication::processEvents();
        auto* details = other.findChild<QTreeView*>();
        if (details == nullptr) return {};
        QHeaderView* header = details->header();
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, 36);
        }
        return header->saveState();
    }

    static constexpr const char* kKey = "FileDialog/treeViewHeader";
    QVariant kept_ = QSettings(sharedFile(), QSettings::IniFormat).value(kKey);
};

// Qt's own chooser in its detail view, opened on an empty folder and then led to files of sizes in
// KiB and MiB: each file's size, type and date show whole in their columns, never cut to "19....KiB",
// whatever widths another program left.
TEST(QtDocumentPicker, TheDetailViewShowsEverySizeTypeAndDateWhole) {
    const NarrowColumnsLeftBehind left;
    testing::TempFolder top;
    const std::filesystem::path empty = top.path() / "empty";
    const std::filesystem::path folder = top.path() / "files";
    std::filesystem::create_directories(empty);
    testing::writeAll(folder / "report.pdf", std::string(19968, 'r'));
    testing::writeAll(folder / "photo.jpeg", std::string(1234567, 'p'));
    testing::writeAll(folder / "notes.txt", std::string(731, 'n'));
    Window w;
    QtDocumentPicker picker(&w.window);
    Answers answers;
    QPointer<QFileDialog> dialog = open(picker, w.window, answers);
    ASSERT_NE(dialog, nullptr);
    auto* files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr) << "not Qt's own chooser";
    int loaded = 0;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, [&loaded] { ++loaded; });
    ASSERT_EQ(dialog->viewMode(), QFileDialog::Detail) << "the chooser opens on its detail view";
    dialog->setDirectory(QString::fromStdString(empty.string()));
    ASSERT_TRUE(waitUntil([&] { return loaded > 0; }));
    QApplication::processEvents();
    dialog->setDirectory(QString::fromStdString(folder.string()));
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr) << "not Qt's own chooser";
    ASSERT_TRUE(details->isVisible());
    const QAbstractItemModel& model = *details->model();
    constexpr int kSize = 1;
    constexpr int kDate = 3;
    // The folder read, with every file's size and date.
    ASSERT_TRUE(waitUntil([&] {
        const QModelIndex root = details->rootIndex();
        if (model.rowCount(root) != 3) return false;
        for (int row = 0; row < 3; ++row) {
            if (model.index(row, kSize, root).data().toString().isEmpty()) return false;
            if (model.index(row, kDate, root).data().toString().isEmpty()) return false;
        }
        return true;
    }));
    QApplication::processEvents();

    const QHeaderView& header = *details->header();
    // The widest of the column's texts as the view draws them, margins included, or its title.
    const auto needed = [&](int column) {
        return std::max(static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(column),
                        header.sectionSizeHint(column));
    };
    // Every column inside the view's visible width, from Name to Date Modified.
    const auto allInView = [&] {
        for (int column = 0; column < header.count(); ++column) {
            const int width = column == 0 ? header.sectionSize(0) : needed(column);
            const int left = header.sectionViewportPosition(column);
            if (left < 0 || left + width > details->viewport()->width()) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(allInView)) << "the chooser is too narrow for its columns: "
                                      << details->viewport()->width() << " px for "
                                      << header.sectionViewportPosition(kDate) + needed(kDate);
    testing::savePng(*dialog, "vault-file-chooser-details");
    for (int column = kSize; column < header.count(); ++column) {
        SCOPED_TRACE(model.headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GT(needed(column), 0);
        EXPECT_LE(needed(column), header.sectionSize(column)) << "cut: "
            << model.index(0, column, details->rootIndex()).data().toString().toStdString();
    }
    if (const QScreen* screen = dialog->screen()) {
        EXPECT_LE(dialog->width(), screen->availableGeometry().width());
    }
    close(dialog, false);
}

// A path typed into the name field with its completion list up, then Return, as a user does: the
// chooser is done while the list is still open, and the list is closed before the file goes on,
// so the window the chooser leaves gets the keyboard back.
TEST(QtDocumentPicker, ClosesItsCompletionListBeforeThePickGoesOn) {
    testing::TempFolder temp;
    const std::filesystem::path file = temp.path() / "report.pdf";
    testing::writeAll(file, "%PDF");
    testing::writeAll(temp.path() / "report-2025.pdf", "%PDF");
    Window w;
    QtDocumentPicker picker(&w.window);
    std::vector<std::string> picked;
    std::optional<QWidget*> popupAtPick;
    picker.pickFile(
        [&](const std::string& path) {
            picked.push_back(path);
            popupAtPick = QApplication::activePopupWidget();
        },
        [] {});
    QApplication::processEvents();
    QPointer<QFileDialog> dialog = w.window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr) << "not Qt's own chooser";
    bool loaded = false;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, [&](const QString& folder) {
        loaded = loaded || folder == QString::fromStdString(temp.path().string());
    });
    dialog->setDirectory(QString::fromStdString(temp.path().string()));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    dialog->activateWindow();
    name->setFocus();
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    QTest::keyClicks(name, QStringLiteral("rep"));
    QAbstractItemView* list = name->completer() ? name->completer()->popup() : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); })) << "the completion list shows";
    QTest::keyClicks(name, QStringLiteral("ort.pdf"));
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), list);
    // The keyboard goes to the open popup, as the application routes it.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(picked, std::vector<std::string>{file.string()});
    ASSERT_TRUE(popupAtPick.has_value());
    EXPECT_EQ(*popupAtPick, nullptr) << "a popup was still open when the file went on";
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

// Everything under a home, file by file: the files whose path or content holds `text`.
std::vector<std::string> filesNaming(const std::filesystem::path& home, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        const std::string path = entry.path().string();
        if (path.find(text) != std::string::npos) found.push_back(path);
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (content.find(text) != std::string::npos) found.push_back(path + " (its content)");
    }
    return found;
}

std::optional<std::string> contentOf(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file chosen, or a chooser cancelled, in the real chooser of a program with a private home:
// nothing under that home names the file's folder or its name afterwards, and the Qt settings
// every Qt program shares hold what they held before, byte for byte (or are still not there).
TEST(QtDocumentPicker, AChoiceOrACancelLeavesNoTraceInTheHome) {
    const std::string otherProgram =
        "[FileDialog]\nhistory=file:///srv/shared\nlastVisited=file:///srv/shared\nviewMode=List\n\n"
        "[Qt]\ncustomColors\\0=4294967295\n";
    struct Row {
        const char* what;
        QStringList steps;   // each "pick" or "cancel", the file's path put in the name field
        std::optional<std::string> sharedBefore;
    };
    // A second chooser opens in the folder of the file picked.
    const QStringList pickThenOpenAgain = {QStringLiteral("pick"), QStringLiteral("cancel")};
    const Row rows[] = {
        {"a pick, then a chooser opened where it was; no Qt settings yet", pickThenOpenAgain, std::nullopt},
        {"a pick, then a chooser opened where it was; another program's Qt settings there", pickThenOpenAgain,
         otherProgram},
        {"a cancel with the path typed", {QStringLiteral("cancel")}, otherProgram},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::TempFolder temp;
        const std::filesystem::path home = temp.path() / "home";
        const std::filesystem::path config = home / ".config";
        const std::filesystem::path folder = temp.path() / "papers" / "Private-taxes-2026";
        const std::filesystem::path file = folder / "return-2026-final.pdf";
        testing::writeAll(file, "%PDF");
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        const std::filesystem::path shared = config / "QtProject.conf";
        if (row.sharedBefore) testing::writeAll(shared, *row.sharedBefore);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto set = [&](const char* name, const std::filesystem::path& path) {
            env.insert(QString::fromLatin1(name), QString::fromStdString(path.string()));
        };
        set("HOME", home);
        set("XDG_CONFIG_HOME", config);
        set("XDG_DATA_HOME", home / ".local" / "share");
        set("XDG_CACHE_HOME", home / ".cache");
        set("XDG_STATE_HOME", home / ".local" / "state");
        set("XDG_RUNTIME_DIR", home / "runtime");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString path = QString::fromStdString(file.string());
        QStringList arguments;
        QString expected;
        for (const QString& step : row.steps) {
            arguments << step << path;
            expected += (step == QStringLiteral("pick") ? QStringLiteral("picked ") + path : QStringLiteral("cancelled")) +
                        QStringLiteral("\nclosed\n");
        }
        child.start(QStringLiteral(TESS_CHOOSER_CHILD), arguments);
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000)) << "the chooser's program did not end";
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()), expected);

        EXPECT_EQ(filesNaming(home, "Private-taxes-2026"), std::vector<std::string>{});
        EXPECT_EQ(filesNaming(home, "return-2026-final"), std::vector<std::string>{});
        EXPECT_EQ(filesNaming(home, "papers"), std::vector<std::string>{});
        EXPECT_EQ(contentOf(shared), row.sharedBefore) << "the shared Qt settings as they were";
    }
}

}  // namespace qt_document_picker_test
}  // namespace
}  // namespace tess
