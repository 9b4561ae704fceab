#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/platform/DocumentPicker.h"

namespace tess {

// The desktop's file chooser for one existing file of any type; the chosen file is read where it
// lies, never copied. Where the platform theme brings the desktop's own chooser (the portal's
// inside a sandbox or with QT_QPA_PLATFORMTHEME=xdgdesktopportal, GTK's, KDE's) Qt opens that one;
// otherwise Qt's own dialog, in the look of the place that asked: the focused widget of the window
// it opens over. Without a window given, it opens over the active window.
//
// It starts in the folder of the last file chosen, else in the home folder. That folder is kept
// for this run only: where the files sent to the vault lie is not written anywhere, nor is what
// Qt's own dialog would keep of its own accord (its history and last folder in the Qt settings
// every Qt program shares). Any popup of the chooser is closed before the answer is given.
class QtDocumentPicker final : public DocumentPicker {
public:
    explicit QtDocumentPicker(QWidget* window = nullptr) : window_(window) {}

    void pickFile(std::function<void(const std::string& path)> onPick, std::function<void()> onCancel) override;

    // Where the next chooser starts: the last folder while it still exists, else the home folder.
    QString startFolder() const;

private:
    QPointer<QWidget> window_;
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

}  // namespace tess
