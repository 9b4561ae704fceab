#include "core/api/PinnedSession.h"

#include "core/BuildConfig.h"
#include "core/api/CurlLibrary.h"
#include "core/api/SpkiDigest.h"
#include "core/api/TransportError.h"
#include "core/links/UrlParts.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

// Each handle goes back to the library that made it.
struct EasyFree { const CurlLibrary* curl; void operator()(CURL* h) const { curl->easy_cleanup(h); } };
struct MultiFree { const CurlLibrary* curl; void operator()(CURLM* m) const { curl->multi_cleanup(m); } };
struct ShareFree { const CurlLibrary* curl; void operator()(CURLSH* s) const { curl->share_cleanup(s); } };
struct ListFree { const CurlLibrary* curl; void operator()(curl_slist* l) const { curl->slist_free_all(l); } };
struct UrlFree { const CurlLibrary* curl; void operator()(CURLU* u) const { curl->url_cleanup(u); } };
struct CurlTextFree { const CurlLibrary* curl; void operator()(char* p) const { curl->free(p); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };

using Easy = std::unique_ptr<CURL, EasyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kMaxRedirects = 10;
// The service's replies are small JSON documents; anything larger is refused, not buffered.
constexpr std::size_t kMaxReplyBytes = std::size_t{16} << 20;
constexpr long kUploadBufferSize = 512 * 1024;
constexpr auto kLongestPoll = std::chrono::milliseconds(250);

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct ParsedUrl {
    std::string scheme;
    std::string host;   // without IPv6 brackets
    std::string port;   // the scheme's default when the URL names none

    // Same scheme, host (letter case aside, a final dot aside) and port.
    bool sameOrigin(const ParsedUrl& other) const;
};

// "example.net." and "example.net" name the same host.
std::string canonicalHost(std::string_view host) {
    std::string out = lowercase(host);
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

bool ParsedUrl::sameOrigin(const ParsedUrl& other) const {
    return scheme == other.scheme && canonicalHost(host) == canonicalHost(other.host) && port == other.port;
}

// `url` may be relative when a base is given (a redirect's Location).
std::optional<ParsedUrl> parseUrl(const CurlLibrary& curl, const char* url, const char* base = nullptr) {
    if (url == nullptr) return std::nullopt;
    std::unique_ptr<CURLU, UrlFree> handle(curl.url(), UrlFree{&curl});
    if (!handle) return std::nullopt;
    if (base != nullptr && curl.url_set(handle.get(), CURLUPART_URL, base, 0) != CURLUE_OK) return std::nullopt;
    if (curl.url_set(handle.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned int flags = 0) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl.url_get(handle.get(), which, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
        std::unique_ptr<char, CurlTextFree> owned(text, CurlTextFree{&curl});
        return std::string(text);
    };
    auto scheme = part(CURLUPART_SCHEME);
    auto host = part(CURLUPART_HOST);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host) return std::nullopt;
    std::string bare = *host;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    return ParsedUrl{lowercase(*scheme), bare, port.value_or("")};
}

std::vector<Cert> parseAnchors(const std::string& pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    std::vector<Cert> anchors;
    while (bio) {
        Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        if (!cert) break;
        anchors.push_back(std::move(cert));
    }
    ERR_clear_error();
    if (anchors.empty()) throw std::invalid_argument("the extra trust anchor holds no certificate");
    return anchors;
}

std::vector<std::string> splitPins(std::string_view text) {
    std::vector<std::string> pins;
    while (!text.empty()) {
        auto end = text.find(';');
        auto pin = text.substr(0, end);
        if (!pin.empty()) pins.emplace_back(pin);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return pins;
}

}  // namespace

struct PinnedSession::Impl {
    std::string host;                 // lower case, no final dot
    std::set<std::string> pins;
    std::vector<Cert> anchors;
    std::chrono::milliseconds idleTimeout;
    std::mutex startMutex;
    std::shared_ptr<const CurlLibrary> curl;    // with `share`, from the first request on
    // Recursive, so that taking the cookies can hold the cookie lock across two libcurl calls.
    std::array<std::recursive_mutex, CURL_LOCK_DATA_LAST> locks;
    std::unique_ptr<CURLSH, ShareFree> share;   // after the locks and the library: cleaned up first

    bool isPinnedHost(std::string_view candidate) const { return canonicalHost(candidate) == host; }

    // Opens libcurl and makes the shared cookie store on the first call. Throws TransportError.
    const CurlLibrary& start();
    // The library once a request has started it; before that there is no cookie to touch.
    const CurlLibrary* started();
};

const CurlLibrary& PinnedSession::Impl::start() {
    std::lock_guard hold(startMutex);
    if (share) return *curl;
    auto library = CurlLibrary::shared();
    const CurlLibrary& lib = *library;
    std::unique_ptr<CURLSH, ShareFree> made(lib.share_init(), ShareFree{&lib});
    if (!made) throw std::bad_alloc();
    CURLSH* handle = made.get();
    lib.share_setopt(handle, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Impl*>(user)->locks[static_cast<std::size_t>(data)].lock();
    });
    lib.share_setopt(handle, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void* user) {
        static_cast<Impl*>(user)->locks[static_cast<std::size_t>(data)].unlock();
    });
    lib.share_setopt(handle, CURLSHOPT_USERDATA, this);
    lib.share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    lib.share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl = std::move(library);
    share = std::move(made);
    return lib;
}

const CurlLibrary* PinnedSession::Impl::started() {
    std::lock_guard hold(startMutex);
    return share ? curl.get() : nullptr;
}

namespace {

// State of one request, touched only by the thread running it (libcurl calls back on it).
struct Transfer {
    Transfer(const PinnedSession::Impl& owner, std::stop_token token) : session(owner), stop(std::move(token)) {}

    const PinnedSession::Impl& session;
    std::stop_token stop;
    BodySource* source = nullptr;
    std::uint64_t sent = 0;
    std::string* sink = nullptr;
    const PinnedSession::StatusSink* onStatus = nullptr;
    const std::function<bool(std::string_view)>* onData = nullptr;
    bool statusDelivered = false;
    std::optional<ParsedUrl> origin;   // where the request was addressed; redirects stay there
    std::string currentUrl;
    std::optional<std::string> retryAfter;   // of the latest reply's header

    bool redirectRefused = false;
    bool replyTooLarge = false;
    const std::vector<std::string>* ownCookies = nullptr;   // set: outside the shared store

    std::string connectHost;          // host of the URL of the connection being made
    bool pinRefused = false;
    bool cancelled = false;
    bool timedOut = false;
    std::exception_ptr callbackError;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
};

int verifyChain(X509_STORE_CTX* store, void* arg) {
    auto* transfer = static_cast<Transfer*>(arg);
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const char* serverName = ssl != nullptr ? SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name) : nullptr;
    const std::string host = canonicalHost(serverName != nullptr ? std::string(serverName) : transfer->connectHost);
    const bool pinned = transfer->session.isPinnedHost(host);
    if (pinned) {
        // Host-name verification belongs to the pinned decision, so make it part of the chain check.
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
            ERR_clear_error();
            if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1) return 0;
        }
    }
    if (X509_verify_cert(store) != 1) return 0;
    if (!pinned) return 1;
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store);
    for (int i = 0; chain != nullptr && i < sk_X509_num(chain); ++i) {
        auto digest = spkiDigest(sk_X509_value(chain, i));
        if (digest && transfer->session.pins.contains(*digest)) return 1;
    }
    transfer->pinRefused = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

// Runs for every new TLS connection, before the handshake.
CURLcode prepareTls(CURL* easy, void* sslContext, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    auto* context = static_cast<SSL_CTX*>(sslContext);
    const CurlLibrary& curl = *transfer->curl;
    char* url = nullptr;
    curl.easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    auto parsed = parseUrl(curl, url);
    transfer->connectHost = parsed ? parsed->host : std::string();
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& anchor : transfer->session.anchors) X509_STORE_add_cert(store, anchor.get());
    ERR_clear_error();
    SSL_CTX_set_keylog_callback(context, nullptr);   // in case libcurl was started elsewhere
    SSL_CTX_set_cert_verify_callback(context, &verifyChain, transfer);
    return CURLE_OK;
}

// Hands the reply's status to a streamed request's caller, once. False: the transfer is to end.
bool deliverStatus(Transfer& transfer) {
    if (transfer.statusDelivered) return true;
    transfer.statusDelivered = true;
    long status = 0;
    transfer.curl->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    try {
        if ((*transfer.onStatus)(status, transfer.retryAfter)) return true;
        transfer.cancelled = true;
    } catch (...) {
        transfer.callbackError = std::current_exception();
    }
    return false;
}

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const std::size_t length = size * count;
    if (transfer->stop.stop_requested()) {
        transfer->cancelled = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (transfer->sink != nullptr) {
        if (length > kMaxReplyBytes - transfer->sink->size()) {
            transfer->replyTooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        transfer->sink->append(data, length);
        return length;
    }
    if (!deliverStatus(*transfer)) return CURL_WRITEFUNC_ERROR;
    try {
        if (!(*transfer->onData)(std::string_view(data, length))) {
            transfer->cancelled = true;
            return CURL_WRITEFUNC_ERROR;
        }
    } catch (...) {
        transfer->callbackError = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowercase(text.substr(0, prefix.size())) == prefix;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Sees every header of every reply before libcurl acts on it: a redirect is followed only to the
// origin the request was addressed to, so nothing (a login's password) is sent anywhere else.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const CurlLibrary& curl = *transfer->curl;
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (startsWithNoCase(line, "http/")) {
        char* url = nullptr;
        curl.easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &url);
        transfer->currentUrl = url != nullptr ? url : "";
        transfer->retryAfter.reset();   // a new reply: an earlier one's header is not its own
        return length;
    }
    if (trimmed(line).empty()) {
        // The headers of one reply are in. A final one's status goes out now: a feed's body may
        // not begin for a long while. (1xx and redirects are not final; libcurl follows the latter.)
        long status = 0;
        curl.easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        const bool isFinal = status >= 200 && (status < 300 || status > 399);
        if (transfer->onStatus != nullptr && isFinal && !deliverStatus(*transfer)) return 0;
        return length;
    }
    constexpr std::string_view kRetryAfter = "retry-after:";
    if (startsWithNoCase(line, kRetryAfter)) {
        transfer->retryAfter = std::string(trimmed(line.substr(kRetryAfter.size())));
        return length;
    }
    if (!startsWithNoCase(line, "location:")) return length;
    long status = 0;
    curl.easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status > 399) return length;
    const std::string target(trimmed(line.substr(std::string_view("location:").size())));
    if (target.empty()) return length;
    auto next = parseUrl(curl, target.c_str(), transfer->currentUrl.c_str());
    if (!next || !transfer->origin || !next->sameOrigin(*transfer->origin)) {
        transfer->redirectRefused = true;
        return 0;
    }
    return length;
}

std::size_t sendBody(char* buffer, std::size_t size, std::size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    if (transfer->stop.stop_requested()) {
        transfer->cancelled = true;
        return CURL_READFUNC_ABORT;
    }
    const std::uint64_t remaining = transfer->source->size - transfer->sent;
    if (remaining == 0) return 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size * count, remaining));
    try {
        std::size_t got = transfer->source->read(std::span(reinterpret_cast<std::uint8_t*>(buffer), wanted));
        if (got == 0 || got > wanted) throw std::runtime_error("The upload's data ended before its announced size.");
        transfer->sent += got;
        return got;
    } catch (...) {
        transfer->callbackError = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

int rewindBody(void* userData, curl_off_t offset, int origin) {
    auto* transfer = static_cast<Transfer*>(userData);
    if (offset != 0 || origin != SEEK_SET || !transfer->source->rewind) return CURL_SEEKFUNC_CANTSEEK;
    try {
        if (!transfer->source->rewind()) return CURL_SEEKFUNC_CANTSEEK;
    } catch (...) {
        transfer->callbackError = std::current_exception();
        return CURL_SEEKFUNC_FAIL;
    }
    transfer->sent = 0;
    return CURL_SEEKFUNC_OK;
}

// Drives one transfer until it ends, the stop token fires or no byte moved for the idle time-out.
CURLcode run(Transfer& transfer, CURL* easy, std::chrono::milliseconds idleTimeout) {
    const CurlLibrary& curl = *transfer.curl;
    std::unique_ptr<CURLM, MultiFree> multi(curl.multi_init(), MultiFree{&curl});
    if (!multi || curl.multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    struct Detach {
        const CurlLibrary& curl;
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl.multi_remove_handle(multi, easy); }
    } detach{curl, multi.get(), easy};
    std::stop_callback wake(transfer.stop, [&curl, m = multi.get()] { curl.multi_wakeup(m); });

    curl_off_t lastCount = -1;
    auto lastMove = Clock::now();
    for (;;) {
        int running = 0;
        if (curl.multi_perform(multi.get(), &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (running == 0) break;
        if (transfer.stop.stop_requested()) {
            transfer.cancelled = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        curl_off_t up = 0;
        curl_off_t down = 0;
        curl.easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl.easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        const auto now = Clock::now();
        if (up + down != lastCount) {
            lastCount = up + down;
            lastMove = now;
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastMove);
        if (idle >= idleTimeout) {
            transfer.timedOut = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        const auto wait = std::min(idleTimeout - idle, std::chrono::milliseconds(kLongestPoll));
        curl.multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_OK;
}

bool isTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

// nullopt: the transfer produced a reply (HTTP or not); otherwise the failure to throw.
std::optional<TransportError::Kind> classify(const Transfer& transfer, CURLcode code) {
    // A reply that arrived whole is returned even when the stop came just after it: the caller
    // may need to know that the service acted on the request.
    if (transfer.cancelled || (code != CURLE_OK && transfer.stop.stop_requested())) {
        return TransportError::Kind::cancelled;
    }
    if (transfer.replyTooLarge) return TransportError::Kind::replyTooLarge;
    if (transfer.redirectRefused) return TransportError::Kind::failed;
    if (transfer.timedOut || code == CURLE_OPERATION_TIMEDOUT) return TransportError::Kind::timedOut;
    if (transfer.pinRefused) return TransportError::Kind::pinningRefused;
    if (isTlsFailure(code)) return TransportError::Kind::tls;
    switch (code) {
        case CURLE_OK:
            return std::nullopt;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return TransportError::Kind::offline;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return TransportError::Kind::connectionLost;
        default:
            return TransportError::Kind::failed;
    }
}

// A peer that answered with something other than HTTP.
bool isNotHttp(const CurlLibrary& curl, CURL* easy, CURLcode code) {
    if (code == CURLE_WEIRD_SERVER_REPLY) return true;
    if (code != CURLE_UNSUPPORTED_PROTOCOL) return false;
    // The same code refuses a redirect to another scheme; only an https URL got a non-HTTP reply.
    char* url = nullptr;
    curl.easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    auto parsed = parseUrl(curl, url);
    return parsed && parsed->scheme == "https";
}

struct Headers {
    explicit Headers(const CurlLibrary& library) : curl(library), list(nullptr, ListFree{&library}) {}

    const CurlLibrary& curl;
    std::unique_ptr<curl_slist, ListFree> list;
    void add(const std::string& line) {
        curl_slist* grown = curl.slist_append(list.get(), line.c_str());
        if (grown == nullptr) throw std::bad_alloc();
        static_cast<void>(list.release());
        list.reset(grown);
    }
};

bool hasHeader(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& header) { return lowercase(header.first) == lowercase(name); });
}

}  // namespace

PinnedSession::PinnedSession(std::string host, std::vector<std::string> pinnedSpki,
                             std::optional<std::string> extraTrustAnchorPem,
                             std::chrono::milliseconds idleTimeout)
    : impl_(std::make_unique<Impl>()) {
    // libcurl itself waits for the first request: a session costs nothing at start.
    impl_->host = canonicalHost(host);
    impl_->pins = std::set<std::string>(pinnedSpki.begin(), pinnedSpki.end());
    if (extraTrustAnchorPem) impl_->anchors = parseAnchors(*extraTrustAnchorPem);
    impl_->idleTimeout = idleTimeout;
}

PinnedSession::~PinnedSession() = default;

std::shared_ptr<PinnedSession> PinnedSession::shared() {
    static const std::shared_ptr<PinnedSession> session = [] {
        auto parts = UrlParts::split(build::kWebOrigin);
        std::string host = parts && parts->host ? *parts->host : std::string();
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        return std::make_shared<PinnedSession>(std::move(host), splitPins(build::kPinnedSpki));
    }();
    return session;
}

const std::string& PinnedSession::host() const { return impl_->host; }

void PinnedSession::clearCookies() {
    const CurlLibrary* library = impl_->started();
    if (library == nullptr) return;   // no request yet, so no cookie
    const CurlLibrary& curl = *library;
    Easy easy(curl.easy_init(), EasyFree{&curl});
    if (!easy) throw std::bad_alloc();
    curl.easy_setopt(easy.get(), CURLOPT_SHARE, impl_->share.get());
    curl.easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
}

std::vector<std::string> PinnedSession::takeCookies() {
    const CurlLibrary* library = impl_->started();
    if (library == nullptr) return {};   // no request yet, so no cookie
    const CurlLibrary& curl = *library;
    Easy easy(curl.easy_init(), EasyFree{&curl});
    if (!easy) throw std::bad_alloc();
    curl.easy_setopt(easy.get(), CURLOPT_SHARE, impl_->share.get());
    std::vector<std::string> lines;
    // Held across reading and clearing, so no cookie can arrive in between and be wiped unseen.
    std::lock_guard hold(impl_->locks[CURL_LOCK_DATA_COOKIE]);
    curl_slist* list = nullptr;
    curl.easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list);
    std::unique_ptr<curl_slist, ListFree> owned(list, ListFree{&curl});
    for (curl_slist* item = list; item != nullptr; item = item->next) lines.emplace_back(item->data);
    curl.easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
    return lines;
}

namespace {

// Builds the easy handle, runs it and turns the outcome into a status or an exception.
std::optional<long> perform(PinnedSession::Impl& session, HttpRequest& request, Transfer& transfer) {
    if (transfer.stop.stop_requested()) throw TransportError(TransportError::Kind::cancelled);
    const CurlLibrary& curl = session.start();
    auto parsed = parseUrl(curl, request.url.c_str());
    if (!parsed || parsed->scheme != "https") throw TransportError(TransportError::Kind::failed);

    Easy easy(curl.easy_init(), EasyFree{&curl});
    if (!easy) throw std::bad_alloc();
    CURL* h = easy.get();
    transfer.curl = &curl;
    transfer.easy = h;
    transfer.origin = parsed;
    curl.easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(h, CURLOPT_COOKIEFILE, "");   // cookie engine on, in memory only
    if (transfer.ownCookies != nullptr) {
        for (const auto& line : *transfer.ownCookies) curl.easy_setopt(h, CURLOPT_COOKIELIST, line.c_str());
    } else {
        curl.easy_setopt(h, CURLOPT_SHARE, session.share.get());
    }
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every connection is verified afresh; no TLS session is resumed without its chain.
    curl.easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl.easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &prepareTls);
    curl.easy_setopt(h, CURLOPT_SSL_CTX_DATA, &transfer);
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &receiveBody);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, &receiveHeader);
    curl.easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // A proxy from the environment (HTTPS_PROXY, ALL_PROXY, NO_PROXY) is honoured: the tunnel's
    // own reply is not the service's, and the pin is checked on the TLS inside the tunnel.
    curl.easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    Headers headers(curl);
    for (const auto& [name, value] : request.headers) headers.add(name + ": " + value);
    headers.add("Expect:");   // never wait for 100-continue
    headers.add("Accept:");   // no header the caller did not ask for
    if (!hasHeader(request, "Content-Type")) headers.add("Content-Type:");
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.list.get());

    if (request.method == "GET") {
        curl.easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        curl.easy_setopt(h, CURLOPT_POST, 1L);
    } else {
        curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (auto* bytes = std::get_if<std::string>(&request.body)) {
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes->size()));
        curl.easy_setopt(h, CURLOPT_POSTFIELDS, bytes->data());
    } else if (auto* source = std::get_if<BodySource>(&request.body)) {
        transfer.source = source;
        if (request.method != "POST") curl.easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(source->size));
        curl.easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source->size));
        curl.easy_setopt(h, CURLOPT_READFUNCTION, &sendBody);
        curl.easy_setopt(h, CURLOPT_READDATA, &transfer);
        curl.easy_setopt(h, CURLOPT_SEEKFUNCTION, &rewindBody);
        curl.easy_setopt(h, CURLOPT_SEEKDATA, &transfer);
        curl.easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
    } else if (request.method == "POST") {
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl.easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }

    const CURLcode code = run(transfer, h, session.idleTimeout);
    if (transfer.callbackError) std::rethrow_exception(transfer.callbackError);
    if (auto failure = classify(transfer, code)) {
        if (*failure == TransportError::Kind::failed && isNotHttp(curl, h, code)) return std::nullopt;
        throw TransportError(*failure);
    }
    long status = 0;
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0) return std::nullopt;
    return status;
}

}  // namespace

HttpReply PinnedSession::data(HttpRequest request, std::stop_token stop) const {
    HttpReply reply;
    Transfer transfer(*impl_, std::move(stop));
    transfer.sink = &reply.body;
    reply.status = perform(*impl_, request, transfer);
    reply.retryAfter = std::move(transfer.retryAfter);
    return reply;
}

HttpReply PinnedSession::dataWithCookies(HttpRequest request, const std::vector<std::string>& cookies,
                                         std::stop_token stop) const {
    HttpReply reply;
    Transfer transfer(*impl_, std::move(stop));
    transfer.sink = &reply.body;
    transfer.ownCookies = &cookies;
    reply.status = perform(*impl_, request, transfer);
    reply.retryAfter = std::move(transfer.retryAfter);
    return reply;
}

std::optional<long> PinnedSession::streamed(HttpRequest request, const StatusSink& onStatus,
                                            const std::function<bool(std::string_view piece)>& onData,
                                            std::stop_token stop) const {
    Transfer transfer(*impl_, std::move(stop));
    transfer.onStatus = &onStatus;
    transfer.onData = &onData;
    std::optional<long> status = perform(*impl_, request, transfer);
    if (status && !transfer.statusDelivered) {
        transfer.statusDelivered = true;
        if (!onStatus(*status, transfer.retryAfter)) throw TransportError(TransportError::Kind::cancelled);
    }
    return status;
}

}  // namespace tess
