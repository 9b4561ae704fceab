#include "bench/support/UploadTarget.h"

#include "core/api/PinnedSession.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tess::bench {

APIClient UploadTarget::client() const {
    std::ifstream in(rootFile, std::ios::binary);
    std::string rootPem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (rootPem.empty()) throw std::runtime_error("cannot read " + rootFile);
    auto session = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{pin}, std::move(rootPem));
    return APIClient::makeLive(origin, session);
}

void requireReceived(const VaultUploadResponse& reply, std::uint64_t fileBytes) {
    if (reply.shareUrl != std::to_string(fileBytes)) {
        throw std::runtime_error("the sink received " + reply.shareUrl + " file bytes of " +
                                 std::to_string(fileBytes));
    }
}

}  // namespace tess::bench
