#include "core/app/ShareURLItem.h"

#include "core/BuildConfig.h"
#include "core/links/UrlParts.h"

namespace tess {

ShareURLItem::ShareURLItem(std::string_view text)
    : url(!text.empty() && UrlParts::split(text) ? std::string(text) : std::string(build::kWebOrigin)) {}

}  // namespace tess
