#include "core/notes/NoteComposeFeature.h"

#include <exception>
#include <stop_token>
#include <string_view>
#include <ostream>
#include <type_traits>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/CreateNoteRequest.h"
#include "core/api/ServiceCall.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/CryptoError.h"
#include "core/foundation/Clock.h"
#include "core/foundation/TextRules.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/MustFinish.h"

namespace tess {
namespace {

using Feature = NoteComposeFeature;
using State = Feature::State;
using Action = Feature::Action;

// The form as it was when the user tapped create; later edits do not reach the note being made.
struct Draft {
    std::string content;               // trimmed of whitespace and newlines
    std::optional<std::string> title;  // trimmed of spaces and tabs only; none when empty
    std::int64_t maxViews = 1;
    ExpiryOption expiry = ExpiryOption::oneDay;
    NoteType noteType = NoteType::secure;
    std::optional<std::string> password;  // exactly as typed; none when empty
};

// Something thrown that is not even a standard exception still ends the call as a failure.
constexpr std::string_view kUnknownError = "An unknown error occurred.";

// Nothing when the effect was cancelled before the request went out: then nothing is sent.
std::optional<Feature::Created> makeNote(const Draft& draft, const CryptoEngine& crypto, const APIClient& api,
                                         const NoteHistoryClient& history, const Clock& clock,
                                         const std::stop_token& stop) {
    const TokenPair pair = crypto.generateTokenPair();
    const EncryptedPayload payload = crypto.encryptNote(draft.content, pair.secret, draft.password);
    CreateNoteRequest request;
    request.tokenId = pair.tokenId;
    request.encryptedContent = payload.encryptedContent;
    request.iv = payload.iv;
    request.maxViews = draft.maxViews;
    request.title = draft.title;
    request.expiresIn = rawValue(draft.expiry);
    request.noteType = std::string(rawValue(draft.noteType));
    request.hasPassword = draft.password.has_value();
    // Once the service may accept the note, the local record below holds the only copy of its
    // secret: from here on neither a dismissal nor quitting stops the request or the save.
    const auto finishing = MustFinish::begin(stop);
    if (!finishing) return std::nullopt;
    const CreateNoteResponse response = api.createNote(request, finishing->token());

    LocalNote local;
    local.tokenId = pair.tokenId;
    local.secret = pair.secret;
    local.title = draft.title;
    local.maxViews = draft.maxViews;
    local.expiresAt = response.expiresAt;
    local.createdAt = clock.now();
    // The note exists all the same; when it cannot be listed, the created face says so, as its
    // link there is then the only copy of the secret.
    std::optional<std::string> historyError;
    try {
        history.save(local, finishing->quitToken());
    } catch (const std::exception& error) {
        historyError = Feature::historyFailureMessage(error.what());
    } catch (...) {
        historyError = Feature::historyFailureMessage(std::string(kUnknownError));
    }
    return Feature::Created{PendingNote{pair.tokenId, pair.secret}, response, local, std::move(historyError)};
}

Result<std::optional<Feature::Created>, TessAPIError> createNote(const Draft& draft, const CryptoEngine& crypto,
                                                                  const APIClient& api,
                                                                  const NoteHistoryClient& history, const Clock& clock,
                                                                  const std::stop_token& stop) {
    return callService<std::optional<Feature::Created>>(
        [&] {
            try {
                return makeNote(draft, crypto, api, history, clock, stop);
            } catch (const CryptoError& error) {
                // A failure of the cipher is reported in its own words, as a refusal.
                throw TessAPIError::serverError(error.userMessage());
            }
        },
        kUnknownError);
}

Result<std::monostate, TessAPIError> sendToDevices(const APIClient& api, const std::string& fullToken,
                                                   const std::optional<std::string>& title, std::stop_token stop) {
    return callService<std::monostate>(
        [&] {
            api.selfSend(fullToken, title, stop);
            return std::monostate{};
        },
        kUnknownError);
}

Effect<Action> createTapped(State& state, const Dependencies& deps) {
    Draft draft;
    draft.content = trimWhitespaceAndNewlines(state.content);
    if (draft.content.empty()) {
        state.errorMessage = Feature::kEmptyContentMessage;
        return Effect<Action>::none();
    }
    state.isLoading = true;
    state.errorMessage.reset();
    if (std::string title = trimWhitespace(state.title); !title.empty()) {
        draft.title = std::move(title);
    }
    draft.maxViews = state.maxViews;
    draft.expiry = state.expiry;
    draft.noteType = state.noteType;
    if (!state.password.empty()) {
        draft.password = state.password;
    }
    return Effect<Action>::run([draft = std::move(draft), crypto = deps.get<CryptoEngine>(),
                                api = deps.get<APIClient>(), history = deps.get<NoteHistoryClient>(),
                                clock = deps.get<Clock>()](Send<Action> send, std::stop_token stop) {
        auto outcome = createNote(draft, crypto, api, history, clock, stop);
        if (!outcome.ok()) {
            send(Feature::CreateResponse{Result<Feature::Created, TessAPIError>::failure(outcome.error())});
        } else if (outcome.value()) {
            send(Feature::CreateResponse{Result<Feature::Created, TessAPIError>::success(*outcome.value())});
        }
    });
}

Effect<Action> sendToInbox(State& state, const Dependencies& deps) {
    if (!state.createdNote) {
        return Effect<Action>::none();
    }
    state.isSendingToInbox = true;
    std::string fullToken = state.createdNote->fullToken();
    std::optional<std::string> title;
    if (!state.title.empty()) {
        title = state.title;  // as typed, not trimmed
    }
    return Effect<Action>::run([api = deps.get<APIClient>(), fullToken = std::move(fullToken),
                                title = std::move(title)](Send<Action> send, std::stop_token stop) {
        send(Feature::SendToInboxResponse{sendToDevices(api, fullToken, title, stop)});
    });
}

Effect<Action> ownLogic(State& state, const Action& action, const Dependencies& deps) {
    return std::visit(
        [&](const auto& a) -> Effect<Action> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Feature::CreateTapped>) {
                return createTapped(state, deps);
            } else if constexpr (std::is_same_v<A, Feature::CreateResponse>) {
                state.isLoading = false;
                if (a.result.ok()) {
                    state.createdNote = a.result.value().note;
                    state.historyError = a.result.value().historyError;
                } else {
                    state.errorMessage = a.result.error().userMessage();
                }
            } else if constexpr (std::is_same_v<A, Feature::ShowQR>) {
                state.showingQR = true;
            } else if constexpr (std::is_same_v<A, Feature::HideQR>) {
                state.showingQR = false;
            } else if constexpr (std::is_same_v<A, Feature::SendToInbox>) {
                return sendToInbox(state, deps);
            } else if constexpr (std::is_same_v<A, Feature::SendToInboxResponse>) {
                state.isSendingToInbox = false;
                if (a.result.ok()) {
                    state.sentToInbox = true;
                }
            }
            // Binding: written by the binding stage. Dismiss and ShareNote are for the parent.
            return Effect<Action>::none();
        },
        action);
}

}  // namespace

std::string NoteComposeFeature::historyFailureMessage(const std::string& reason) {
    return "This note could not be kept in the note history (" + reason +
           "). Copy or share its link now: this device keeps no other copy of it.";
}

Effect<Action> NoteComposeFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose<State, Action>(state, action, deps).binding().then(ownLogic);
}

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::State& s) {
    return FieldPrinter(os, "NoteComposeFeature.State")
        .field("title", s.title)
        .field("content", s.content)
        .field("password", s.password)
        .field("maxViews", s.maxViews)
        .field("expiry", s.expiry)
        .field("noteType", s.noteType)
        .field("isLoading", s.isLoading)
        .field("errorMessage", s.errorMessage)
        .field("createdNote", s.createdNote)
        .field("showingQR", s.showingQR)
        .field("isSendingToInbox", s.isSendingToInbox)
        .field("sentToInbox", s.sentToInbox)
        .field("historyError", s.historyError)
        .end();
}

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::Created& c) {
    return FieldPrinter(os, "Created")
        .field("note", c.note)
        .field("localNote", c.localNote)
        .field("historyError", c.historyError)
        .end();
}

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::CreateResponse& action) {
    os << "createResponse(";
    printResult(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::ShareNote& action) {
    os << "shareNote(";
    printValue(os, action.note);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::SendToInboxResponse& action) {
    os << "sendToInboxResponse(";
    printResult(os, action.result);
    return os << ')';
}

}  // namespace tess
