#include "core/api/CurlLibrary.h"

#include "core/api/TransportError.h"

#include <cstdlib>

namespace tess {
namespace {

[[noreturn]] void unavailable() { throw TransportError(TransportError::Kind::unavailable); }

std::shared_ptr<const CurlLibrary> openAndStart() {
    try {
        auto library = CurlLibrary::open(CurlLibrary::kSoname);
        // TLS traffic secrets are never written anywhere, whatever the environment asks: a
        // capture plus that file reads every cookie, password and token.
        ::unsetenv("SSLKEYLOGFILE");
        if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return library;
    } catch (const TransportError&) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const CurlLibrary> CurlLibrary::shared() {
    // Tried once: a library missing now stays missing for this process.
    static const std::shared_ptr<const CurlLibrary> library = openAndStart();
    if (!library) unavailable();
    return library;
}

std::shared_ptr<const CurlLibrary> CurlLibrary::open(const std::string& soname) {
    try {
        auto library = std::make_shared<CurlLibrary>(Opened{}, SharedLibrary(soname));
        const SharedLibrary& l = library->library_;
        l.resolve("curl_global_init", library->global_init);
        l.resolve("curl_free", library->free);
        l.resolve("curl_easy_init", library->easy_init);
        l.resolve("curl_easy_cleanup", library->easy_cleanup);
        l.resolve("curl_easy_setopt", library->easy_setopt);
        l.resolve("curl_easy_getinfo", library->easy_getinfo);
        l.resolve("curl_share_init", library->share_init);
        l.resolve("curl_share_cleanup", library->share_cleanup);
        l.resolve("curl_share_setopt", library->share_setopt);
        l.resolve("curl_slist_append", library->slist_append);
        l.resolve("curl_slist_free_all", library->slist_free_all);
        l.resolve("curl_url", library->url);
        l.resolve("curl_url_cleanup", library->url_cleanup);
        l.resolve("curl_url_set", library->url_set);
        l.resolve("curl_url_get", library->url_get);
        l.resolve("curl_multi_init", library->multi_init);
        l.resolve("curl_multi_cleanup", library->multi_cleanup);
        l.resolve("curl_multi_add_handle", library->multi_add_handle);
        l.resolve("curl_multi_remove_handle", library->multi_remove_handle);
        l.resolve("curl_multi_perform", library->multi_perform);
        l.resolve("curl_multi_poll", library->multi_poll);
        l.resolve("curl_multi_wakeup", library->multi_wakeup);
        l.resolve("curl_multi_info_read", library->multi_info_read);
        return library;
    } catch (const SharedLibrary::Missing&) {
        unavailable();
    }
}

}  // namespace tess
