#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace tess::testing {

// The test program's QApplication, made by its main().
inline QApplication& qtApp() {
    return *qApp;
}

// Replaces a line edit's text the way typing does (a programmatic setText is not an edit).
inline void typeInto(QLineEdit* editor, const QString& text) {
    editor->selectAll();
    editor->insert(text);
    if (text.isEmpty()) editor->del();
}

// Where the picture called `name` is written: $TESS_ARTIFACTS/<name>.png.
inline std::filesystem::path artifactPath(const std::string& name) {
    const char* folder = std::getenv("TESS_ARTIFACTS");
    // ctest sets the folder; a program started by hand writes to the temporary directory.
    const std::filesystem::path dir =
        folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path() / "tess-artifacts";
    // `name` may hold a folder of its own ("widget/small").
    return dir / (name + ".png");
}

// Writes a picture of `widget` to $TESS_ARTIFACTS/<name>.png so people can look at the faces.
inline void savePng(QWidget& widget, const std::string& name) {
    const std::filesystem::path file = artifactPath(name);
    std::filesystem::create_directories(file.parent_path());
    // Layouts the last changes asked for run first: the picture shows what a user would see.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(QString::fromStdString(file.string()));
}

}  // namespace tess::testing
