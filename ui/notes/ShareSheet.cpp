#include "ui/notes/ShareSheet.h"

namespace tess {

ShareSheet::ShareSheet(std::vector<std::string> items, std::function<void()> onDismiss)
    : items_(std::move(items)), onDismiss_(std::make_shared<std::function<void()>>(std::move(onDismiss))) {}

void ShareSheet::setOnDismiss(std::function<void()> onDismiss) { *onDismiss_ = std::move(onDismiss); }

void ShareSheet::present(ShareService& service) const {
    // The dismissal action is read when the dialog finishes, so a replacement made meanwhile counts.
    service.share(items_, [onDismiss = onDismiss_] {
        if (*onDismiss) (*onDismiss)();
    });
}

}  // namespace tess
