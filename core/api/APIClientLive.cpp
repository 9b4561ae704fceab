#include "core/api/APIClient.h"

#include "core/BuildConfig.h"
#include "core/api/RequestPath.h"
#include "core/api/Transport.h"
#include "core/api/VaultUploadBody.h"
#include "core/foundation/StrictJson.h"
#include "core/models/CheckoutURLResponse.h"
#include "core/models/PortalURLResponse.h"
#include "core/models/VaultListResponse.h"

namespace tess {
namespace {

// {"success": truth value}: must decode, its value is never looked at.
struct Acknowledgement {
    bool success = false;
    static Acknowledgement fromJson(const nlohmann::json& json) { return {JsonReader(json).boolean("success")}; }
};
using SelfSendAck = Acknowledgement;
using WriteMessageAck = Acknowledgement;
using GenericSuccess = Acknowledgement;

struct AcceptInviteResponse {
    std::int64_t teamId = 0;
    static AcceptInviteResponse fromJson(const nlohmann::json& json) {
        return {JsonReader(json).integer("teamId")};
    }
};

struct SelfInboxResponse {
    std::vector<SelfInboxItem> items;
    static SelfInboxResponse fromJson(const nlohmann::json& json) {
        return {JsonReader(json).array("items", &SelfInboxItem::fromJson)};
    }
};

nlohmann::json emptyBody() { return nlohmann::json::object(); }

nlohmann::json selfSendBody(const std::string& token, const std::optional<std::string>& title) {
    JsonWriter w;
    w.set("token", token);
    w.setOptional("title", title);
    return std::move(w).json();
}

nlohmann::json createTeamBody(const std::string& name, const std::string& slug) {
    JsonWriter w;
    w.set("name", name);
    w.set("slug", slug);
    return std::move(w).json();
}

nlohmann::json inviteMemberBody(const std::string& email, const std::string& role) {
    JsonWriter w;
    w.set("email", email);
    w.set("role", role);
    return std::move(w).json();
}

nlohmann::json tokenBody(const std::string& token) {
    JsonWriter w;
    w.set("token", token);
    return std::move(w).json();
}

nlohmann::json apnsRegisterBody(const std::string& token) {
    JsonWriter w;
    w.set("token", token);
    w.set("platform", "ios");
    return std::move(w).json();
}

nlohmann::json appleVerifyBody(const std::string& jwsTransaction) {
    JsonWriter w;
    w.set("jwsTransaction", jwsTransaction);
    return std::move(w).json();
}

nlohmann::json checkoutBody(const std::string& tier) {
    JsonWriter w;
    w.set("tier", tier);
    return std::move(w).json();
}

std::string teamPath(std::int64_t teamId, std::string_view rest) {
    return "/api/teams/" + pathSegment(std::to_string(teamId)) + std::string(rest);
}

}  // namespace

APIClient APIClient::makeLive(std::string origin, std::shared_ptr<const PinnedSession> session) {
    auto t = std::make_shared<const Transport>(std::move(origin), std::move(session));
    APIClient c;
    c.login = [t](const LoginRequest& request, std::stop_token stop) {
        return t->post<LoginResponse>("/api/login", request.toJson(), std::move(stop));
    };
    c.register_ = [t](const RegisterRequest& request, std::stop_token stop) {
        return t->post<RegisterResponse>("/api/register", request.toJson(), std::move(stop));
    };
    c.logout = [t](std::stop_token stop) {
        // Whatever happens is dropped: signing out never fails.
        try {
            t->send(t->request("POST", "/api/logout"), std::move(stop));
        } catch (const std::exception&) {
        }
    };
    c.account = [t](std::stop_token stop) { return t->get<AccountResponse>("/api/account", std::move(stop)); };
    c.createNote = [t](const CreateNoteRequest& request, std::stop_token stop) {
        return t->post<CreateNoteResponse>("/api/notes", request.toJson(), std::move(stop));
    };
    c.getNoteMeta = [t](const std::string& token, std::stop_token stop) {
        return t->get<NoteMetaResponse>("/api/note/" + pathSegment(token) + "?meta=1", std::move(stop));
    };
    c.revealNote = [t](const std::string& token, std::stop_token stop) {
        return t->get<NoteRevealResponse>("/api/note/" + pathSegment(token), std::move(stop));
    };
    c.createStream = [t](const CreateStreamRequest& request, std::stop_token stop) {
        return t->post<CreateStreamResponse>("/api/stream", request.toJson(), std::move(stop));
    };
    c.writeMessage = [t](const std::string& token, const WriteMessageRequest& message,
                         const std::optional<std::string>& accessToken, std::stop_token stop) {
        std::string path = "/api/stream/" + pathSegment(token) + "/write";
        if (accessToken) path += "?at=" + queryValue(*accessToken);
        t->post<WriteMessageAck>(path, message.toJson(), std::move(stop));
    };
    c.closeStream = [t](const std::string& token, std::stop_token stop) {
        t->post<WriteMessageAck>("/api/stream/" + pathSegment(token) + "/close", emptyBody(), std::move(stop));
    };
    c.selfSend = [t](const std::string& token, const std::optional<std::string>& title, std::stop_token stop) {
        t->post<SelfSendAck>("/api/self/send", selfSendBody(token, title), std::move(stop));
    };
    c.selfInbox = [t](std::stop_token stop) {
        return t->get<SelfInboxResponse>("/api/self/inbox", std::move(stop)).items;
    };
    c.createCryptoOrder = [t](const CreateCryptoOrderRequest& request, std::stop_token stop) {
        return t->post<CreateCryptoOrderResponse>("/api/buy/crypto/create-order", request.toJson(), std::move(stop));
    };
    c.submitTx = [t](const SubmitTxRequest& request, std::stop_token stop) {
        return t->post<SubmitTxResponse>("/api/buy/crypto/submit-tx", request.toJson(), std::move(stop));
    };
    c.initiateAlchemyPay = [t](const AlchemyInitiateRequest& request, std::stop_token stop) {
        return t->post<AlchemyInitiateResponse>("/api/buy/initiate", request.toJson(), std::move(stop));
    };
    c.subscribeCheckout = [t](const std::string& tier, std::stop_token stop) {
        return t->post<CheckoutURLResponse>("/api/subscribe/checkout", checkoutBody(tier), std::move(stop)).url;
    };
    c.subscriptionStatus = [t](std::stop_token stop) {
        return t->get<SubscriptionInfo>("/api/subscribe/status", std::move(stop));
    };
    c.subscriptionPortal = [t](std::stop_token stop) {
        return t->post<PortalURLResponse>("/api/subscribe/portal", emptyBody(), std::move(stop)).url;
    };
    c.verifyAppleIAP = [t](const std::string& jwsTransaction, std::stop_token stop) {
        return t->post<AppleIAPResponse>("/api/buy/apple/verify", appleVerifyBody(jwsTransaction), std::move(stop));
    };
    c.createTeam = [t](const std::string& name, const std::string& slug, std::stop_token stop) {
        return t->post<Team>("/api/teams", createTeamBody(name, slug), std::move(stop));
    };
    c.teamMembers = [t](std::int64_t teamId, std::stop_token stop) {
        return t->get<TeamMembersResponse>(teamPath(teamId, "/members"), std::move(stop));
    };
    c.inviteTeamMember = [t](std::int64_t teamId, const std::string& email, const std::string& role,
                             std::stop_token stop) {
        t->post<GenericSuccess>(teamPath(teamId, "/invite"), inviteMemberBody(email, role), std::move(stop));
    };
    c.removeTeamMember = [t](std::int64_t teamId, std::int64_t memberId, std::stop_token stop) {
        t->sendDelete(teamPath(teamId, "/members/") + pathSegment(std::to_string(memberId)), std::move(stop));
    };
    c.acceptTeamInvite = [t](const std::string& token, std::stop_token stop) {
        return t->post<AcceptInviteResponse>("/api/teams/accept", tokenBody(token), std::move(stop)).teamId;
    };
    c.registerAPNsToken = [t](const std::string& token, std::stop_token stop) {
        t->post<GenericSuccess>("/api/apns/register", apnsRegisterBody(token), std::move(stop));
    };
    c.vaultUpload = [t](const std::string& tokenId, const std::string& iv, const std::string& fileName,
                        BodySource file, std::stop_token stop) {
        const std::string boundary = makeBoundary();
        HttpRequest upload = t->request("POST", "/api/vault/upload");
        upload.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
        upload.body = vaultUploadBody(boundary, tokenId, iv, fileName, std::move(file));
        return Transport::decode<VaultUploadResponse>(t->send(std::move(upload), std::move(stop)));
    };
    c.vaultItems = [t](std::stop_token stop) {
        return t->get<VaultListResponse>("/api/vault/items", std::move(stop)).items;
    };
    return c;
}

const APIClient& APIClient::live() {
    static const APIClient client = makeLive(build::kWebOrigin, PinnedSession::shared());
    return client;
}

}  // namespace tess
