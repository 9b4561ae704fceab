#pragma once
#include <functional>
#include <string>

namespace tess {

// Lets the user choose one existing file of any type. The file is read where it lies; nothing is
// copied. Exactly one of the callbacks runs, once, on the thread that asked.
class DocumentPicker {
public:
    virtual ~DocumentPicker() = default;

    // `onPick` gets the chosen file's local path; `onCancel` runs when the user chose nothing.
    virtual void pickFile(std::function<void(const std::string& path)> onPick, std::function<void()> onCancel) = 0;
};

}  // namespace tess
