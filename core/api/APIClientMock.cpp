#include "core/api/APIClient.h"

#include "core/BuildConfig.h"
#include "core/foundation/Unimplemented.h"

namespace tess {
namespace {

template <class R, class... A>
void reportUnimplemented(std::function<R(A...)>& operation, std::string_view name) {
    operation = [name](A...) -> R { unimplemented(name); };
}

}  // namespace

const APIClient& APIClient::mock() {
    static const APIClient client = [] {
        const std::string origin = build::kWebOrigin;
        APIClient c;
        c.login = [](const LoginRequest&, std::stop_token) { return LoginResponse{true, "demo"}; };
        c.register_ = [](const RegisterRequest& request, std::stop_token) {
            return RegisterResponse{true, request.username, "stub-assigned-key", 5};
        };
        c.logout = [](std::stop_token) {};
        c.account = [](std::stop_token) {
            AccountResponse account;
            account.credits = 10;
            account.freeCredits = 10;
            account.apiKey = "ts_fake_tok";
            account.subscription = SubscriptionInfo{SubscriptionTier::credits, std::nullopt, std::nullopt};
            return account;
        };
        c.createNote = [origin](const CreateNoteRequest&, std::stop_token) {
            return CreateNoteResponse{true, "2026-03-01 00:00:00", origin};
        };
        c.getNoteMeta = [](const std::string&, std::stop_token) {
            return NoteMetaResponse{"Test Note", 1, 0, false};
        };
        c.revealNote = [](const std::string&, std::stop_token) {
            return NoteRevealResponse{"Test", "Hello, tess.", std::nullopt, std::nullopt, 1, 1, true};
        };
        c.createStream = [origin](const CreateStreamRequest&, std::stop_token) {
            return CreateStreamResponse{true, "2026-03-01 00:00:00", origin, "broadcast"};
        };
        c.writeMessage = [](const std::string&, const WriteMessageRequest&, const std::optional<std::string>&,
                            std::stop_token) {};
        c.closeStream = [](const std::string&, std::stop_token) {};
        c.selfSend = [](const std::string&, const std::optional<std::string>&, std::stop_token) {};
        c.selfInbox = [](std::stop_token) { return std::vector<SelfInboxItem>{}; };
        c.createCryptoOrder = [](const CreateCryptoOrderRequest&, std::stop_token) {
            return CreateCryptoOrderResponse{"mock-order-id", "0xMockAddress", "polygon", "USDT",
                                             5.0,             "5.000000",      100,       "2026-03-01T00:00:00Z"};
        };
        c.submitTx = [](const SubmitTxRequest&, std::stop_token) {
            return SubmitTxResponse{true, 110, 100, std::nullopt};
        };
        c.initiateAlchemyPay = [](const AlchemyInitiateRequest&, std::stop_token) {
            return AlchemyInitiateResponse{"https://ramp-sandbox.payments.invalid/?mock=1", 42};
        };
        c.subscribeCheckout = [](const std::string&, std::stop_token) {
            return std::string("https://checkout.payments.invalid/mock");
        };
        c.subscriptionStatus = [](std::stop_token) {
            return SubscriptionInfo{SubscriptionTier::credits, std::nullopt, std::nullopt};
        };
        c.subscriptionPortal = [](std::stop_token) { return std::string("https://billing.payments.invalid/mock"); };
        c.verifyAppleIAP = [](const std::string&, std::stop_token) {
            return AppleIAPResponse{50, 150, std::nullopt};
        };
        c.createTeam = [](const std::string& name, const std::string& slug, std::stop_token) {
            return Team{1, name, slug};
        };
        c.teamMembers = [](std::int64_t, std::stop_token) { return TeamMembersResponse{}; };
        c.inviteTeamMember = [](std::int64_t, const std::string&, const std::string&, std::stop_token) {};
        c.removeTeamMember = [](std::int64_t, std::int64_t, std::stop_token) {};
        c.acceptTeamInvite = [](const std::string&, std::stop_token) { return std::int64_t{1}; };
        c.registerAPNsToken = [](const std::string&, std::stop_token) {};
        c.vaultUpload = [origin](const std::string&, const std::string&, const std::string&, BodySource,
                                 std::stop_token) {
            return VaultUploadResponse{origin + "/vault/mock-token", 2};
        };
        c.vaultItems = [](std::stop_token) { return std::vector<VaultItem>{}; };
        return c;
    }();
    return client;
}

APIClient APIClient::unimplementedValue() {
    APIClient c;
    reportUnimplemented(c.login, "apiClient.login");
    reportUnimplemented(c.register_, "apiClient.register");
    reportUnimplemented(c.logout, "apiClient.logout");
    reportUnimplemented(c.account, "apiClient.account");
    reportUnimplemented(c.createNote, "apiClient.createNote");
    reportUnimplemented(c.getNoteMeta, "apiClient.getNoteMeta");
    reportUnimplemented(c.revealNote, "apiClient.revealNote");
    reportUnimplemented(c.createStream, "apiClient.createStream");
    reportUnimplemented(c.writeMessage, "apiClient.writeMessage");
    reportUnimplemented(c.closeStream, "apiClient.closeStream");
    reportUnimplemented(c.selfSend, "apiClient.selfSend");
    reportUnimplemented(c.selfInbox, "apiClient.selfInbox");
    reportUnimplemented(c.createCryptoOrder, "apiClient.createCryptoOrder");
    reportUnimplemented(c.submitTx, "apiClient.submitTx");
    reportUnimplemented(c.initiateAlchemyPay, "apiClient.initiateAlchemyPay");
    reportUnimplemented(c.subscribeCheckout, "apiClient.subscribeCheckout");
    reportUnimplemented(c.subscriptionStatus, "apiClient.subscriptionStatus");
    reportUnimplemented(c.subscriptionPortal, "apiClient.subscriptionPortal");
    reportUnimplemented(c.verifyAppleIAP, "apiClient.verifyAppleIAP");
    reportUnimplemented(c.createTeam, "apiClient.createTeam");
    reportUnimplemented(c.teamMembers, "apiClient.teamMembers");
    reportUnimplemented(c.inviteTeamMember, "apiClient.inviteTeamMember");
    reportUnimplemented(c.removeTeamMember, "apiClient.removeTeamMember");
    reportUnimplemented(c.acceptTeamInvite, "apiClient.acceptTeamInvite");
    reportUnimplemented(c.registerAPNsToken, "apiClient.registerAPNsToken");
    reportUnimplemented(c.vaultUpload, "apiClient.vaultUpload");
    reportUnimplemented(c.vaultItems, "apiClient.vaultItems");
    return c;
}

}  // namespace tess
