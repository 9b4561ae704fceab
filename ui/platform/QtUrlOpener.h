#pragma once
#include "core/platform/UrlOpener.h"
#include "core/platform/UrlOpenerClient.h"

namespace tess {

// Opens URLs with the desktop's default handler.
class QtUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;

    // The dependency form for effects: hands the URL to the main thread, where the desktop is
    // asked to open it; true once handed over (whether it opened is not observed).
    static UrlOpenerClient client();
};

}  // namespace tess
