#pragma once
// How the live client talks to the service: JSON requests through the pinned session, and the
// mapping of every reply to a record or a TessAPIError. Features never call it directly.
//
// Failures: a transfer that fails throws TransportError (never wrapped); a reply that is not
// HTTP, a status of 400 or more, or a success body that does not decode throws TessAPIError.

#include "core/api/HttpReply.h"
#include "core/api/HttpRequest.h"
#include "core/api/PinnedSession.h"
#include "core/foundation/JsonError.h"
#include "core/foundation/JsonValues.h"
#include "core/models/TessAPIError.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tess {

class Transport {
public:
    // origin: "https://" and the service's host (a port only in tests), no trailing slash.
    Transport(std::string origin, std::shared_ptr<const PinnedSession> session);

    // POST of `body` as JSON. A body that cannot be encoded throws the encoder's error and
    // nothing is sent.
    template <class Reply>
    Reply post(std::string_view path, const nlohmann::json& body, std::stop_token stop) const {
        return decode<Reply>(postJson(path, body, std::move(stop)));
    }

    template <class Reply>
    Reply get(std::string_view path, std::stop_token stop) const {
        return decode<Reply>(send(request("GET", path), std::move(stop)));
    }

    // Succeeds on every status below 400 whatever the body holds.
    void sendDelete(std::string_view path, std::stop_token stop) const;

    // Sends a request the caller built (the upload, the sign-out) through the same session.
    HttpReply send(HttpRequest request, std::stop_token stop) const;
    HttpRequest request(std::string method, std::string_view path) const;

    template <class Reply>
    static Reply decode(const HttpReply& reply) {
        rejectFailure(reply);
        try {
            return Reply::fromJson(parseJson(reply.body));
        } catch (const JsonError& error) {
            throw decodingError(error.what(), reply.body);
        } catch (const nlohmann::json::exception& error) {
            throw decodingError(error.what(), reply.body);
        }
    }

    static TessAPIError apiError(long statusCode, std::string message);

    // The first 200 bytes of a body as UTF-8 text; nullopt when they are not valid UTF-8.
    static std::optional<std::string> preview(std::string_view body);

    const std::string& origin() const { return origin_; }

private:
    HttpReply postJson(std::string_view path, const nlohmann::json& body, std::stop_token stop) const;
    // Throws for a reply that is not HTTP and for a status of 400 or more.
    static void rejectFailure(const HttpReply& reply);
    static TessAPIError decodingError(std::string_view description, std::string_view body);

    std::string origin_;
    std::shared_ptr<const PinnedSession> session_;
};

}  // namespace tess
