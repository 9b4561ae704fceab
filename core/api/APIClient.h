#pragma once
// The one way features reach the service: a record of 27 operations, each replaceable on its own.
//
// Every operation takes a std::stop_token as its last argument (pass the one the effect body
// received); triggering it ends a running transfer as TransportError::Kind::cancelled.
// Operations block their calling thread: call them only from effect bodies, never on the main
// thread. Failures are thrown: TessAPIError for what the service answered (or failed to answer
// in HTTP), TransportError for a failed transfer, the encoder's error for a body that cannot be
// encoded, and whatever a vault upload's file source throws.

#include "core/api/BodySource.h"
#include "core/api/CreateNoteRequest.h"
#include "core/api/CreateNoteResponse.h"
#include "core/api/CreateStreamRequest.h"
#include "core/api/CreateStreamResponse.h"
#include "core/api/PinnedSession.h"
#include "core/api/TeamMembersResponse.h"
#include "core/api/WriteMessageRequest.h"
#include "core/models/AccountResponse.h"
#include "core/models/AlchemyInitiateRequest.h"
#include "core/models/AlchemyInitiateResponse.h"
#include "core/models/AppleIAPResponse.h"
#include "core/models/CreateCryptoOrderRequest.h"
#include "core/models/CreateCryptoOrderResponse.h"
#include "core/models/LoginRequest.h"
#include "core/models/LoginResponse.h"
#include "core/models/NoteMetaResponse.h"
#include "core/models/NoteRevealResponse.h"
#include "core/models/RegisterRequest.h"
#include "core/models/RegisterResponse.h"
#include "core/models/SelfInboxItem.h"
#include "core/models/SubmitTxRequest.h"
#include "core/models/SubmitTxResponse.h"
#include "core/models/SubscriptionInfo.h"
#include "core/models/Team.h"
#include "core/models/VaultItem.h"
#include "core/models/VaultUploadResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

struct APIClient {
    static constexpr std::string_view dependencyKey = "apiClient";

    template <class... Args>
    using Operation = std::function<void(Args..., std::stop_token)>;
    template <class Result, class... Args>
    using Call = std::function<Result(Args..., std::stop_token)>;
    using Text = const std::string&;
    using OptionalText = const std::optional<std::string>&;

    Call<LoginResponse, const LoginRequest&> login;
    Call<RegisterResponse, const RegisterRequest&> register_;   // "register" is a C++ keyword
    Operation<> logout;
    Call<AccountResponse> account;
    Call<CreateNoteResponse, const CreateNoteRequest&> createNote;
    Call<NoteMetaResponse, Text> getNoteMeta;                    // note token
    Call<NoteRevealResponse, Text> revealNote;                   // note token
    Call<CreateStreamResponse, const CreateStreamRequest&> createStream;
    Operation<Text, const WriteMessageRequest&, OptionalText> writeMessage;   // stream token, message, access token
    Operation<Text> closeStream;                                 // stream token
    Operation<Text, OptionalText> selfSend;                      // note token, title
    Call<std::vector<SelfInboxItem>> selfInbox;
    Call<CreateCryptoOrderResponse, const CreateCryptoOrderRequest&> createCryptoOrder;
    Call<SubmitTxResponse, const SubmitTxRequest&> submitTx;
    Call<AlchemyInitiateResponse, const AlchemyInitiateRequest&> initiateAlchemyPay;
    Call<std::string, Text> subscribeCheckout;                   // tier -> checkout link
    Call<SubscriptionInfo> subscriptionStatus;
    Call<std::string> subscriptionPortal;                        // portal link
    Call<AppleIAPResponse, Text> verifyAppleIAP;                 // signed (JWS) transaction
    Call<Team, Text, Text> createTeam;                           // name, slug
    Call<TeamMembersResponse, std::int64_t> teamMembers;         // team id
    Operation<std::int64_t, Text, Text> inviteTeamMember;        // team id, e-mail address, role
    Operation<std::int64_t, std::int64_t> removeTeamMember;      // team id, member id
    Call<std::int64_t, Text> acceptTeamInvite;                   // invitation token -> team id
    Operation<Text> registerAPNsToken;                           // push device token
    Call<VaultUploadResponse, Text, Text, Text, BodySource> vaultUpload;   // token id, nonce hex, file name, file
    Call<std::vector<VaultItem>> vaultItems;

    // The live client for the build's web origin over the process-wide session, made once.
    static const APIClient& live();
    // The fixed sample answers; sends nothing, never fails. Made once.
    static const APIClient& mock();
    // A live client for another origin and session (tests, and nothing else).
    static APIClient makeLive(std::string origin, std::shared_ptr<const PinnedSession> session);
    // Every operation reports itself unimplemented, for tests that must not reach the client.
    static APIClient unimplementedValue();

    static APIClient liveValue() { return live(); }
    static APIClient testValue() { return mock(); }
};

}  // namespace tess
