#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tess {

// Our share dialog: offers the items to be copied or e-mailed.
class ShareService {
public:
    virtual ~ShareService() = default;
    // Shows the dialog for `items`. `onFinished` runs exactly once, however the dialog was closed.
    virtual void share(const std::vector<std::string>& items, std::function<void()> onFinished) = 0;
};

}  // namespace tess
