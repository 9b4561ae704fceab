#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace tess {

// The question asked before something is deleted for good: the title shown above the message, the
// confirming button in the destructive role and "Cancel" as the default and escape button.
struct ConfirmationDialog {
    struct Texts {
        QString title;
        QString message;
        QString confirm;
    };

    ConfirmationDialog() = delete;

    // Opens it over `parent` without blocking; `closed(confirmed)` runs once as it closes, after
    // which the dialog deletes itself.
    static QMessageBox* open(QWidget* parent, const Texts& texts, std::function<void(bool confirmed)> closed);
};

}  // namespace tess
