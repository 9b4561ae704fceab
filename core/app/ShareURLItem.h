#pragma once

#include <string>
#include <string_view>

namespace tess {

// The link the signed-in screen's share sheet offers. Its identity is the link's text, so a
// different link is a different presentation. Text that is not a URL (the empty text, say) is
// shared as the service's web origin instead: building one never fails.
struct ShareURLItem {
    std::string url;

    explicit ShareURLItem(std::string_view text);

    const std::string& id() const { return url; }

    bool operator==(const ShareURLItem&) const = default;
};

}  // namespace tess
