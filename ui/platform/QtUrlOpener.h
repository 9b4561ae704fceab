#pragma once
#include "core/platform/UrlOpener.h"

namespace tess {

// Opens URLs with the desktop's default handler.
class QtUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

}  // namespace tess
