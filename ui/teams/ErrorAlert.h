#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tess {

// The "Error" alert of a screen: a window-modal message box with one "OK", shown while the
// feature holds an error text. However it closes ("OK", Escape, the window's close button),
// it calls onClose, which clears the text through the feature's binding.
class ErrorAlert : public QObject {
    Q_OBJECT
public:
    ErrorAlert(QWidget* owner, std::function<void()> onClose);
    ~ErrorAlert() override;

    // Shows, updates or closes the alert for the feature's current error text.
    void show(const std::optional<std::string>& message);

    QMessageBox* box() const { return box_; }

private:
    void closed();

    QWidget* owner_;
    std::function<void()> onClose_;
    QPointer<QMessageBox> box_;
};

}  // namespace tess
