#pragma once
#include <memory>

#include "core/platform/Pasteboard.h"
#include "core/platform/ShareService.h"
#include "core/platform/UrlOpener.h"

namespace tess {

// Shares by opening our ShareDialog over the active window.
class QtShareService final : public ShareService {
public:
    QtShareService(std::shared_ptr<Pasteboard> pasteboard, std::shared_ptr<UrlOpener> urlOpener);

    void share(const std::vector<std::string>& items, std::function<void()> onFinished) override;

private:
    std::shared_ptr<Pasteboard> pasteboard_;
    std::shared_ptr<UrlOpener> urlOpener_;
};

}  // namespace tess
