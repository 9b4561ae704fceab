#include "tests/support/PurchaseCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

#include "tests/support/JwsSigner.h"

namespace tess::test {

struct PurchaseCheck::Shared {
    mutable std::mutex mutex;
    std::string rootPem;
    std::int64_t total = 0;
    std::optional<ScriptedReply> failure;
    bool omitTier = false;
    std::vector<std::string> counted;
    std::size_t checks = 0;
    std::size_t rejected = 0;

    ScriptedReply check(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        ++checks;
        if (failure) return *failure;
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        const auto jws = body.is_object() ? body.find("jwsTransaction") : body.end();
        std::optional<nlohmann::json> payload;
        if (jws != body.end() && jws->is_string()) payload = verifiedJwsPayload(jws->get<std::string>(), rootPem);
        if (!payload || !payload->contains("transactionId") || !payload->contains("productId")) {
            ++rejected;
            return ScriptedReply::json(400, R"({"error":"Invalid transaction"})");
        }
        const std::string transactionId = payload->value("transactionId", "");
        const std::string productId = payload->value("productId", "");
        nlohmann::json reply = {{"creditsAdded", 0}, {"newTotal", total}};
        const bool first = std::find(counted.begin(), counted.end(), transactionId) == counted.end();
        if (first) {
            counted.push_back(transactionId);
            const std::int64_t credits = creditsOf(productId);
            total += credits;
            reply = {{"creditsAdded", credits}, {"newTotal", total}};
        }
        if (auto tier = tierOf(productId); tier && !omitTier) reply["tier"] = *tier;
        return ScriptedReply::json(200, reply.dump());
    }

    static std::int64_t creditsOf(const std::string& productId) {
        static const std::map<std::string, std::int64_t> packs = {
            {"net.tessarin.credits.50", 50}, {"net.tessarin.credits.200", 200}, {"net.tessarin.credits.500", 500}};
        auto found = packs.find(productId);
        return found == packs.end() ? 0 : found->second;
    }

    static std::optional<std::string> tierOf(const std::string& productId) {
        if (productId == "net.tessarin.pro") return "pro";
        if (productId == "net.tessarin.unlimited") return "unlimited";
        return std::nullopt;
    }
};

PurchaseCheck::PurchaseCheck(TestService& service, std::int64_t startingTotal, std::string rootPem)
    : shared_(std::make_shared<Shared>()) {
    shared_->rootPem = std::move(rootPem);
    shared_->total = startingTotal;
    service.handle("POST", "/api/buy/apple/verify",
                   [shared = shared_](const RecordedRequest& request) { return shared->check(request); });
}

void PurchaseCheck::failWith(std::optional<ScriptedReply> reply) {
    std::lock_guard lock(shared_->mutex);
    shared_->failure = std::move(reply);
}

void PurchaseCheck::omitTier(bool omit) {
    std::lock_guard lock(shared_->mutex);
    shared_->omitTier = omit;
}

std::int64_t PurchaseCheck::total() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->total;
}

std::vector<std::string> PurchaseCheck::counted() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->counted;
}

std::size_t PurchaseCheck::checks() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->checks;
}

std::size_t PurchaseCheck::rejectedJws() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->rejected;
}

}  // namespace tess::test
