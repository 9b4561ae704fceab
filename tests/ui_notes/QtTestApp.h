#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QWidget>

namespace tess::testing {

// The test program's QApplication, made by its main().
inline QApplication& qtApp() {
    return *qApp;
}

// Writes a picture of `widget` to $TESS_ARTIFACTS/<name>.png so people can look at the faces.
inline void savePng(QWidget& widget, const std::string& name) {
    const char* folder = std::getenv("TESS_ARTIFACTS");
    const std::filesystem::path dir = folder ? folder : "artifacts";
    std::filesystem::create_directories(dir);
    widget.grab().save(QString::fromStdString((dir / (name + ".png")).string()));
}

}  // namespace tess::testing
