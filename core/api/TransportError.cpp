#include "core/api/TransportError.h"

#include <ostream>

namespace tess {

std::string_view TransportError::description() const noexcept {
    switch (kind_) {
        case Kind::offline: return "Could not connect to the server.";
        case Kind::connectionLost: return "The network connection was lost.";
        case Kind::timedOut: return "The request timed out.";
        case Kind::tls: return "A secure connection to the server could not be made.";
        case Kind::pinningRefused: return "The server's identity could not be verified.";
        case Kind::cancelled: return "The request was cancelled.";
        case Kind::replyTooLarge: return "The server's reply was too large.";
        case Kind::unavailable: return "The network library (libcurl) could not be loaded.";
        case Kind::failed: break;
    }
    return "The request could not be completed.";
}

const char* TransportError::what() const noexcept { return description().data(); }

std::ostream& operator<<(std::ostream& os, TransportError::Kind kind) {
    switch (kind) {
        case TransportError::Kind::offline: return os << "offline";
        case TransportError::Kind::connectionLost: return os << "connectionLost";
        case TransportError::Kind::timedOut: return os << "timedOut";
        case TransportError::Kind::tls: return os << "tls";
        case TransportError::Kind::pinningRefused: return os << "pinningRefused";
        case TransportError::Kind::cancelled: return os << "cancelled";
        case TransportError::Kind::replyTooLarge: return os << "replyTooLarge";
        case TransportError::Kind::unavailable: return os << "unavailable";
        case TransportError::Kind::failed: return os << "failed";
    }
    return os << "unknown";
}

std::ostream& operator<<(std::ostream& os, const TransportError& error) {
    return os << "TransportError(" << error.kind() << ")";
}

}  // namespace tess
