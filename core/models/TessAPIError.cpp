#include "core/models/TessAPIError.h"

#include <ostream>
#include <utility>

namespace tess {

TessAPIError::TessAPIError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {}

TessAPIError TessAPIError::serverError(std::string message) { return {Kind::serverError, std::move(message)}; }
TessAPIError TessAPIError::networkError(std::string message) { return {Kind::networkError, std::move(message)}; }
TessAPIError TessAPIError::decodingError(std::string message) { return {Kind::decodingError, std::move(message)}; }
TessAPIError TessAPIError::gone(std::string message) { return {Kind::gone, std::move(message)}; }
TessAPIError TessAPIError::notAuthenticated() { return {Kind::notAuthenticated, {}}; }
TessAPIError TessAPIError::noCredits() { return {Kind::noCredits, {}}; }
TessAPIError TessAPIError::rateLimited() { return {Kind::rateLimited, {}}; }
TessAPIError TessAPIError::notFound() { return {Kind::notFound, {}}; }

bool TessAPIError::hasPayload() const noexcept {
    switch (kind_) {
        case Kind::serverError:
        case Kind::networkError:
        case Kind::decodingError:
        case Kind::gone:
            return true;
        default:
            return false;
    }
}

std::string TessAPIError::userMessage() const {
    switch (kind_) {
        case Kind::serverError:
        case Kind::networkError:
        case Kind::gone:
            return payload_;
        case Kind::decodingError:
            return "Unexpected response from server.";
        case Kind::notAuthenticated:
            return "Please log in to continue.";
        case Kind::noCredits:
            return "No credits remaining. Free credits regenerate weekly, or purchase more.";
        case Kind::rateLimited:
            return "Too many requests. Please slow down.";
        case Kind::notFound:
            return "Not found.";
    }
    return {};
}

const char* TessAPIError::what() const noexcept {
    switch (kind_) {
        case Kind::serverError: return "TessAPIError.serverError";
        case Kind::networkError: return "TessAPIError.networkError";
        case Kind::decodingError: return "TessAPIError.decodingError";
        case Kind::gone: return "TessAPIError.gone";
        case Kind::notAuthenticated: return "TessAPIError.notAuthenticated";
        case Kind::noCredits: return "TessAPIError.noCredits";
        case Kind::rateLimited: return "TessAPIError.rateLimited";
        case Kind::notFound: return "TessAPIError.notFound";
    }
    return "TessAPIError";
}

std::string_view toString(TessAPIError::Kind kind) noexcept {
    switch (kind) {
        case TessAPIError::Kind::serverError: return "serverError";
        case TessAPIError::Kind::networkError: return "networkError";
        case TessAPIError::Kind::decodingError: return "decodingError";
        case TessAPIError::Kind::gone: return "gone";
        case TessAPIError::Kind::notAuthenticated: return "notAuthenticated";
        case TessAPIError::Kind::noCredits: return "noCredits";
        case TessAPIError::Kind::rateLimited: return "rateLimited";
        case TessAPIError::Kind::notFound: return "notFound";
    }
    return "unknown";
}

std::ostream& operator<<(std::ostream& os, TessAPIError::Kind kind) { return os << toString(kind); }

std::ostream& operator<<(std::ostream& os, const TessAPIError& error) {
    os << error.kind();
    if (error.hasPayload()) os << "(\"" << error.payload() << "\")";
    return os;
}

}  // namespace tess
