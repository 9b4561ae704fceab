#pragma once
// libcurl, opened at its first use instead of at start: the program does not link it, so its long
// chain of libraries (and their relocations) costs nothing until the first request.

#include "core/foundation/SharedLibrary.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace tess {

class CurlLibrary {
public:
    static constexpr const char* kSoname = "libcurl.so.4";

    // The process's libcurl, opened and started once, from any thread. Throws TransportError of
    // kind `unavailable` when it cannot be opened, lacks a function or does not start.
    static std::shared_ptr<const CurlLibrary> shared();

    // Opens the library by its soname (a path is refused: only the system's library folders are
    // searched) and resolves every function below. Throws TransportError of kind `unavailable`.
    static std::shared_ptr<const CurlLibrary> open(const std::string& soname);

    // Resolves every function below. Throws SharedLibrary::Missing, naming what is missing.
    explicit CurlLibrary(SharedLibrary library);
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;

private:
    SharedLibrary library_;
};

}  // namespace tess
