#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/Pasteboard.h"

class QWidget;

namespace tess {

// The message that no program took a link: it names the link and offers to copy it. A
// window-modal message box, shown while the feature holds the link; however it closes ("Copy
// Link", "OK", Escape, the window's close button) it calls onClose, which lets the feature drop it.
class UnopenedLinkAlert : public QObject {
    Q_OBJECT
public:
    UnopenedLinkAlert(QWidget* owner, std::shared_ptr<Pasteboard> pasteboard, Pasteboard::Options copying,
                      std::function<void()> onClose);
    ~UnopenedLinkAlert() override;

    // Shows, updates or closes the message for the link the feature holds.
    void show(const std::optional<std::string>& link);

    QMessageBox* box() const { return box_; }
    QPushButton* copyButton() const { return copy_; }

private:
    void closed();

    QWidget* owner_;
    std::shared_ptr<Pasteboard> pasteboard_;
    Pasteboard::Options copying_;
    std::function<void()> onClose_;
    std::string link_;
    QPointer<QMessageBox> box_;
    QPointer<QPushButton> copy_;
};

}  // namespace tess
