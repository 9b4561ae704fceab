#include "ui/platform/QtShareService.h"

#include <QApplication>

#include "ui/platform/ShareDialog.h"

namespace tess {

QtShareService::QtShareService(std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<UrlOpener> urlOpener)
    : pasteboard_(std::move(pasteboard)), urlOpener_(std::move(urlOpener)) {}

void QtShareService::share(const std::vector<std::string>& items, std::function<void()> onFinished) {
    auto* dialog = new ShareDialog(items, pasteboard_, urlOpener_, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Whether it is finished by a button, Escape, the window's close button or destroyed with its
    // parent, the caller hears of it exactly once.
    auto report = std::make_shared<std::function<void()>>(std::move(onFinished));
    auto once = [report] {
        if (*report) {
            auto callback = std::move(*report);
            *report = nullptr;
            callback();
        }
    };
    QObject::connect(dialog, &QDialog::finished, dialog, once);
    QObject::connect(dialog, &QObject::destroyed, once);
    dialog->open();
}

}  // namespace tess
