#include "core/api/Transport.h"

#include "core/foundation/TextRules.h"
#include "core/models/APIErrorResponse.h"

#include <algorithm>

namespace tess {
namespace {

constexpr std::size_t kPreviewBytes = 200;

// The "error" text of an error body, when the body is one.
std::optional<std::string> serviceMessage(std::string_view body) {
    try {
        return APIErrorResponse::fromJson(parseJson(body)).error;
    } catch (const JsonError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

TessAPIError noHttpResponse() { return TessAPIError::networkError("No HTTP response"); }

}  // namespace

Transport::Transport(std::string origin, std::shared_ptr<const PinnedSession> session)
    : origin_(std::move(origin)), session_(std::move(session)) {}

HttpRequest Transport::request(std::string method, std::string_view path) const {
    HttpRequest request;
    request.method = std::move(method);
    request.url = origin_ + std::string(path);
    return request;
}

HttpReply Transport::send(HttpRequest request, std::stop_token stop) const {
    return session_->data(std::move(request), std::move(stop));
}

HttpReply Transport::postJson(std::string_view path, const nlohmann::json& body, std::stop_token stop) const {
    HttpRequest post = request("POST", path);
    post.body = body.dump();   // throws on text that is not UTF-8, before anything is sent
    post.headers = {{"Content-Type", "application/json"}};
    return send(std::move(post), std::move(stop));
}

void Transport::sendDelete(std::string_view path, std::stop_token stop) const {
    HttpReply reply = send(request("DELETE", path), std::move(stop));
    if (!reply.status) throw noHttpResponse();
    if (*reply.status >= 400) {
        throw apiError(*reply.status, serviceMessage(reply.body).value_or("Unknown error"));
    }
}

TessAPIError Transport::apiError(long statusCode, std::string message) {
    switch (statusCode) {
        case 401: return TessAPIError::notAuthenticated();
        case 404: return TessAPIError::notFound();
        case 410: return TessAPIError::gone(std::move(message));
        case 429: return TessAPIError::rateLimited();
        default: return TessAPIError::serverError(std::move(message));
    }
}

std::optional<std::string> Transport::preview(std::string_view body) {
    std::string_view head = body.substr(0, std::min(body.size(), kPreviewBytes));
    if (!isValidUtf8(head)) return std::nullopt;
    return std::string(head);
}

void Transport::rejectFailure(const HttpReply& reply) {
    if (!reply.status) throw noHttpResponse();
    const long status = *reply.status;
    if (status < 400) return;
    if (auto message = serviceMessage(reply.body)) throw apiError(status, *message);
    if (auto text = preview(reply.body)) throw apiError(status, *text);
    throw apiError(status, "HTTP " + std::to_string(status));
}

TessAPIError Transport::decodingError(std::string_view description, std::string_view body) {
    std::string line(description);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return TessAPIError::decodingError("Decode failed: " + line + " \u2014 " + preview(body).value_or("(binary)"));
}

}  // namespace tess
