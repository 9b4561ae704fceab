#pragma once
// A failure of the transfer itself: nothing (or no complete reply) came back from the service.
// Service calls pass it to their callers unchanged; it is never turned into a TessAPIError here.

#include <exception>
#include <iosfwd>
#include <string_view>

namespace tess {

class TransportError : public std::exception {
public:
    enum class Kind {
        offline,          // the host could not be resolved or reached
        connectionLost,   // the connection broke before a whole reply arrived
        timedOut,         // no byte moved for the idle time-out
        tls,              // the TLS handshake or ordinary certificate verification failed
        pinningRefused,   // the service's chain carries none of the pinned keys
        cancelled,        // the caller's stop token was triggered
        replyTooLarge,    // the reply's body exceeded the limit for a whole reply (16 MiB)
        unavailable,      // libcurl could not be loaded (missing, or lacking a function)
        failed,           // anything else (refused redirect, too many redirects, ...)
    };

    explicit TransportError(Kind kind) noexcept : kind_(kind) {}

    Kind kind() const noexcept { return kind_; }
    // A short description, fit to show; never carries a URL, header or body.
    std::string_view description() const noexcept;
    const char* what() const noexcept override;

    bool operator==(const TransportError& other) const noexcept { return kind_ == other.kind_; }

private:
    Kind kind_;
};

std::ostream& operator<<(std::ostream& os, TransportError::Kind kind);
std::ostream& operator<<(std::ostream& os, const TransportError& error);

}  // namespace tess
