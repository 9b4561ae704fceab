#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/ShareService.h"

namespace tess {

// Hands items (for notes: the share link) to our share dialog. `onDismiss` runs each time the
// dialog reports it finished, however it was closed; it may be replaced after construction.
class ShareSheet {
public:
    explicit ShareSheet(std::vector<std::string> items, std::function<void()> onDismiss = {});

    const std::vector<std::string>& items() const { return items_; }
    void setOnDismiss(std::function<void()> onDismiss);

    // Opens the dialog through `service`; the items are the ones given at construction.
    void present(ShareService& service) const;

private:
    std::vector<std::string> items_;
    std::shared_ptr<std::function<void()>> onDismiss_;
};

}  // namespace tess
