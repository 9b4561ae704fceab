#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

#include "tests/ui_notes/QtTestApp.h"

namespace tess::widget::testing {

// A private XDG config home for one test; the old value comes back afterwards.
class ConfigHome {
public:
    ConfigHome() : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    ~ConfigHome() {
        if (hadPrevious_) qputenv("XDG_CONFIG_HOME", previous_);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    // Writes the suite file with exactly these bytes.
    void writeSuite(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// A picture of the widget for people to look at, under $TESS_ARTIFACTS/widget.
inline void savePng(QWidget& widget, const std::string& name) { tess::testing::savePng(widget, "widget/" + name); }

}  // namespace tess::widget::testing
