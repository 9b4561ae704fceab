#pragma once
#include <QPointer>
#include <QWidget>

#include "core/platform/DocumentPicker.h"

namespace tess {

// The desktop's file chooser for one existing file of any type; the chosen file is read where it
// lies, never copied. Without a window given, it opens over the active window.
class QtDocumentPicker final : public DocumentPicker {
public:
    explicit QtDocumentPicker(QWidget* window = nullptr) : window_(window) {}

    void pickFile(std::function<void(const std::string& path)> onPick, std::function<void()> onCancel) override;

private:
    QPointer<QWidget> window_;
};

}  // namespace tess
