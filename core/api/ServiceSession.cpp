#include "core/api/ServiceSession.h"

#include <utility>

#include "core/BuildConfig.h"
#include "core/foundation/Unimplemented.h"

namespace tess {

ServiceSession ServiceSession::over(std::string origin, std::shared_ptr<const PinnedSession> session) {
    ServiceSession value;
    value.origin = std::move(origin);
    value.data = [session](HttpRequest request, std::stop_token stop) {
        return session->data(std::move(request), std::move(stop));
    };
    value.streamed = [session](HttpRequest request, const StatusSink& onStatus, const DataSink& onData,
                               std::stop_token stop) {
        return session->streamed(std::move(request), onStatus, onData, std::move(stop));
    };
    return value;
}

ServiceSession ServiceSession::liveValue() { return over(build::kWebOrigin, PinnedSession::shared()); }

ServiceSession ServiceSession::testValue() {
    ServiceSession value;
    value.data = [](HttpRequest, std::stop_token) -> HttpReply { unimplemented("serviceSession.data"); };
    value.streamed = [](HttpRequest, const StatusSink&, const DataSink&, std::stop_token) -> std::optional<long> {
        unimplemented("serviceSession.streamed");
    };
    return value;
}

}  // namespace tess
