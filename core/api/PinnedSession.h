#pragma once
// The one HTTPS session through which everything addressed to the service travels.
// It keeps the sign-in cookies in memory (shared by every request of the process) and, for the
// service's host, accepts a TLS connection only when ordinary verification passes and the
// verified chain carries one of the pinned public keys. Safe to use from any number of threads.

#include "core/api/HttpReply.h"
#include "core/api/HttpRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class PinnedSession {
public:
    // How long a request may go without a byte moving before it fails.
    static constexpr std::chrono::seconds kIdleTimeout{60};

    // host: the service's host (compared without letter case); pinnedSpki: Base64 SHA-256 digests
    // of DER SubjectPublicKeyInfo; extraTrustAnchorPem: PEM certificates trusted besides the
    // system's roots (tests only); idleTimeout: a request fails once no byte moved for this long.
    PinnedSession(std::string host, std::vector<std::string> pinnedSpki,
                  std::optional<std::string> extraTrustAnchorPem = std::nullopt,
                  std::chrono::milliseconds idleTimeout = kIdleTimeout);
    ~PinnedSession();
    PinnedSession(const PinnedSession&) = delete;
    PinnedSession& operator=(const PinnedSession&) = delete;

    // The process-wide session for the build's web origin and pins, made once on first use.
    static std::shared_ptr<PinnedSession> shared();

    // Sends the request and reads the whole reply. Throws TransportError for a failed transfer
    // (cancelled once `stop` is triggered), or the exception a BodySource threw.
    HttpReply data(HttpRequest request, std::stop_token stop) const;

    // Called with a reply's status and its "Retry-After" header, if any.
    using StatusSink = std::function<bool(long status, const std::optional<std::string>& retryAfter)>;

    // Sends the request and hands the reply's body to `onData` piece by piece as it arrives.
    // `onStatus` is called once: as soon as the headers of a final reply are in (a body may take
    // long to begin), else before the first piece or at the end. Either returning false ends the
    // transfer as cancelled. Returns the status (absent when the reply was not HTTP). Throws as
    // `data` does.
    std::optional<long> streamed(HttpRequest request, const StatusSink& onStatus,
                                 const std::function<bool(std::string_view piece)>& onData,
                                 std::stop_token stop) const;

    // Forgets every cookie.
    void clearCookies();

    // Takes every cookie out of the shared store in one step and returns them as cookie-file
    // lines. A cookie another request sets meanwhile is either among them or still in the store.
    std::vector<std::string> takeCookies();

    // Sends one request carrying exactly `cookies` (lines from takeCookies), matched to the URL
    // as the shared store would match them. The shared store is neither read nor changed: what
    // the reply sets is dropped with the request. Throws as `data` does.
    HttpReply dataWithCookies(HttpRequest request, const std::vector<std::string>& cookies,
                              std::stop_token stop) const;

    const std::string& host() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tess
