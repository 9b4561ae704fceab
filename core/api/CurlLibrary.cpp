#include "core/api/CurlLibrary.h"

#include "core/api/TransportError.h"

#include <cstdlib>

namespace tess {

CurlLibrary::CurlLibrary(SharedLibrary library) : library_(std::move(library)) {
    library_.resolve("curl_global_init", global_init);
    library_.resolve("curl_free", free);
    library_.resolve("curl_easy_init", easy_init);
    library_.resolve("curl_easy_cleanup", easy_cleanup);
    library_.resolve("curl_easy_setopt", easy_setopt);
    library_.resolve("curl_easy_getinfo", easy_getinfo);
    library_.resolve("curl_share_init", share_init);
    library_.resolve("curl_share_cleanup", share_cleanup);
    library_.resolve("curl_share_setopt", share_setopt);
    library_.resolve("curl_slist_append", slist_append);
    library_.resolve("curl_slist_free_all", slist_free_all);
    library_.resolve("curl_url", url);
    library_.resolve("curl_url_cleanup", url_cleanup);
    library_.resolve("curl_url_set", url_set);
    library_.resolve("curl_url_get", url_get);
    library_.resolve("curl_multi_init", multi_init);
    library_.resolve("curl_multi_cleanup", multi_cleanup);
    library_.resolve("curl_multi_add_handle", multi_add_handle);
    library_.resolve("curl_multi_remove_handle", multi_remove_handle);
    library_.resolve("curl_multi_perform", multi_perform);
    library_.resolve("curl_multi_poll", multi_poll);
    library_.resolve("curl_multi_wakeup", multi_wakeup);
    library_.resolve("curl_multi_info_read", multi_info_read);
}

std::shared_ptr<const CurlLibrary> CurlLibrary::shared() {
    static const std::shared_ptr<const CurlLibrary> started = []() -> std::shared_ptr<const CurlLibrary> {
        auto library = loadOnce<CurlLibrary>();
        if (!library) return nullptr;
        // TLS traffic secrets are never written anywhere, whatever the environment asks: a
        // capture plus that file reads every cookie, password and token.
        ::unsetenv("SSLKEYLOGFILE");
        if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return library;
    }();
    if (!started) throw TransportError(TransportError::Kind::unavailable);
    return started;
}

std::shared_ptr<const CurlLibrary> CurlLibrary::open(const std::string& soname) {
    try {
        return std::make_shared<const CurlLibrary>(SharedLibrary(soname));
    } catch (const SharedLibrary::Missing&) {
        throw TransportError(TransportError::Kind::unavailable);
    }
}

}  // namespace tess
