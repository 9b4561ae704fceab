#include "core/api/CurlLibrary.h"

#include "core/api/TransportError.h"

#include <dlfcn.h>

#include <cstdlib>

namespace tess {
namespace {

[[noreturn]] void unavailable() { throw TransportError(TransportError::Kind::unavailable); }

template <typename Function>
void resolve(void* handle, const char* name, Function& into) {
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) unavailable();
    into = reinterpret_cast<Function>(symbol);
}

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

void CurlLibrary::Close::operator()(void* handle) const { ::dlclose(handle); }

CurlLibrary::~CurlLibrary() = default;

std::shared_ptr<const CurlLibrary> CurlLibrary::shared() {
    // Tried once: a library missing now stays missing for this process.
    static const std::shared_ptr<const CurlLibrary> library = openAndStart();
    if (!library) unavailable();
    return library;
}

std::shared_ptr<const CurlLibrary> CurlLibrary::open(const std::string& soname) {
    if (soname.empty() || soname.find('/') != std::string::npos) unavailable();
    // Never unloaded: libcurl keeps process-wide state (its TLS library, resolver threads) that
    // must outlive any handle still being cleaned up at exit.
    void* raw = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (raw == nullptr) unavailable();
    auto library = std::make_shared<CurlLibrary>(Opened{});
    library->handle_.reset(raw);
    void* h = raw;
    resolve(h, "curl_global_init", library->global_init);
    resolve(h, "curl_free", library->free);
    resolve(h, "curl_easy_init", library->easy_init);
    resolve(h, "curl_easy_cleanup", library->easy_cleanup);
    resolve(h, "curl_easy_setopt", library->easy_setopt);
    resolve(h, "curl_easy_getinfo", library->easy_getinfo);
    resolve(h, "curl_share_init", library->share_init);
    resolve(h, "curl_share_cleanup", library->share_cleanup);
    resolve(h, "curl_share_setopt", library->share_setopt);
    resolve(h, "curl_slist_append", library->slist_append);
    resolve(h, "curl_slist_free_all", library->slist_free_all);
    resolve(h, "curl_url", library->url);
    resolve(h, "curl_url_cleanup", library->url_cleanup);
    resolve(h, "curl_url_set", library->url_set);
    resolve(h, "curl_url_get", library->url_get);
    resolve(h, "curl_multi_init", library->multi_init);
    resolve(h, "curl_multi_cleanup", library->multi_cleanup);
    resolve(h, "curl_multi_add_handle", library->multi_add_handle);
    resolve(h, "curl_multi_remove_handle", library->multi_remove_handle);
    resolve(h, "curl_multi_perform", library->multi_perform);
    resolve(h, "curl_multi_poll", library->multi_poll);
    resolve(h, "curl_multi_wakeup", library->multi_wakeup);
    resolve(h, "curl_multi_info_read", library->multi_info_read);
    return library;
}

}  // namespace tess
