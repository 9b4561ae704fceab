#pragma once
#include <string>

namespace tess {

// Hands a URL to the desktop (e-mail client, browser, ...).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the URL is malformed or nothing could open it.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace tess
