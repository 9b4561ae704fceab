#pragma once
#include "core/platform/UrlOpener.h"
#include "core/platform/UrlOpenerClient.h"

namespace tess {

// Opens URLs with the desktop's default handler.
class QtUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;

    // The dependency form for effects: hands the URL to the main thread, where the desktop is
    // asked to open it, and waits for the answer of open() there (false once stopped).
    static UrlOpenerClient client();
};

}  // namespace tess
