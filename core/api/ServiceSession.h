#pragma once
// The pinned session as a dependency, for features that speak to the service without the client's
// operations (the stream feed): the service's web origin and the session's two ways of sending.

#include "core/api/HttpReply.h"
#include "core/api/HttpRequest.h"
#include "core/api/PinnedSession.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tess {

struct ServiceSession {
    using StatusSink = PinnedSession::StatusSink;
    using DataSink = std::function<bool(std::string_view piece)>;

    // "https://" and the service's host, no trailing slash.
    std::string origin;
    // As PinnedSession::data and PinnedSession::streamed.
    std::function<HttpReply(HttpRequest, std::stop_token)> data;
    std::function<std::optional<long>(HttpRequest, const StatusSink&, const DataSink&, std::stop_token)> streamed;

    static constexpr std::string_view dependencyKey = "serviceSession";
    // The build's web origin over PinnedSession::shared().
    static ServiceSession liveValue();
    // Every operation reports itself unimplemented.
    static ServiceSession testValue();
    // Another origin and session (tests with the TLS test service).
    static ServiceSession over(std::string origin, std::shared_ptr<const PinnedSession> session);
};

}  // namespace tess
