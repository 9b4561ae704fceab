#pragma once
// How the test service answers one request.

#include "tests/support/EventFeed.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tess::test {

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";   // empty: no Content-Type header
    std::vector<std::pair<std::string, std::string>> headers;

    // When not empty, the body is sent chunked, one piece per interval (a trickle).
    std::vector<std::string> chunks;
    std::chrono::milliseconds chunkInterval{0};
    // The last chunk is sent this many times: a long body without holding all of it.
    std::size_t lastChunkRepeats = 1;

    // Wait this long before answering at all; `hang` never answers while the service runs.
    std::chrono::milliseconds silence{0};
    bool hang = false;

    // An event stream the test feeds while the client reads (sent chunked).
    std::shared_ptr<EventFeed> feed;

    // When set, the body is sent chunked, one piece per call until it gives nothing: a long body
    // made as the client reads it, never held whole.
    std::function<std::optional<std::string>()> pieces;

    static ScriptedReply json(int status, std::string body) {
        ScriptedReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
    static ScriptedReply text(int status, std::string body, std::string contentType = "text/plain") {
        ScriptedReply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = std::move(contentType);
        return reply;
    }
};

}  // namespace tess::test
