#include "core/notes/NoteRevealFeature.h"

#include <exception>
#include <ostream>
#include <string_view>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/EncryptedPayload.h"
#include "core/models/FullToken.h"
#include "core/notes/SealedNoteMemory.h"
#include "core/store/FieldPrinter.h"

namespace tess {

namespace {

using Feature = NoteRevealFeature;
using Action = Feature::Action;
using State = Feature::State;

// What the reveal screen shows when something unexpected is thrown.
constexpr std::string_view kUnknownError = "Unknown error";

bool passwordMissing(const State& state) {
    return state.meta && state.meta->hasPassword && state.password.empty();
}

// What a later sheet shows for a reply kept undecrypted: the metadata with the counts after the
// reveal, or, when they never arrived, the reply's own counts for a note that wants a password
// (the reply did not open with the one given).
NoteMetaResponse summaryOf(const State& state, const NoteRevealResponse& reply) {
    if (state.meta) return *state.meta;
    return NoteMetaResponse{reply.title, reply.maxViews, reply.viewCount, true};
}

// Decrypts `reply` with the current password. On success the reply becomes the revealed note and
// the app's memory lets it go; on failure it is kept, here and in that memory, for another attempt
// (also from a later sheet for the same link), and the note counts as not revealed.
void decryptInto(State& state, NoteRevealResponse reply, const Dependencies& deps) {
    const EncryptedPayload payload{*reply.encryptedContent, *reply.iv};
    std::optional<std::string_view> password;
    if (!state.password.empty()) password = state.password;
    const SealedNoteMemory& memory = deps.get<SealedNoteMemory>();
    try {
        state.decryptedContent =
            deps.get<CryptoEngine>().decryptNote(payload, Feature::secretOf(state.fullToken), password);
        state.revealed = std::move(reply);
        state.undecryptedReply.reset();
        memory.forget(state.fullToken);
    } catch (...) {
        state.errorMessage = std::string(Feature::kDecryptionFailedMessage);
        state.revealed.reset();
        memory.keep(state.fullToken, SealedNoteMemory::Kept{summaryOf(state, reply), reply});
        state.undecryptedReply = std::move(reply);
    }
}

Effect<Action> onAppear(State& state, const Dependencies& deps) {
    if (state.meta) return Effect<Action>::none();
    if (!Feature::isValidFullToken(state.fullToken)) {
        state.errorMessage = std::string(Feature::kInvalidTokenMessage);
        return Effect<Action>::none();
    }
    // An earlier sheet revealed this note but could not decrypt it: its reply is all there is
    // (the service may hold no view any more), so ask for the password again without a request.
    if (auto kept = deps.get<SealedNoteMemory>().recall(state.fullToken)) {
        state.meta = std::move(kept->meta);
        state.undecryptedReply = std::move(kept->reply);
        return Effect<Action>::none();
    }
    state.isLoadingMeta = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), token = state.fullToken](Send<Action> send, std::stop_token stop) {
        send(Feature::MetaResponse{callService<NoteMetaResponse>([&] { return api.getNoteMeta(token, stop); }, kUnknownError)});
    });
}

Effect<Action> revealTapped(State& state, const Dependencies& deps) {
    // A second request would use up another view of the note.
    if (state.isRevealing) return Effect<Action>::none();
    if (passwordMissing(state)) {
        state.errorMessage = std::string(Feature::kPasswordRequiredMessage);
        return Effect<Action>::none();
    }
    if (!Feature::isValidFullToken(state.fullToken)) {
        state.errorMessage = std::string(Feature::kInvalidTokenMessage);
        return Effect<Action>::none();
    }
    state.errorMessage.reset();
    if (state.undecryptedReply) {
        NoteRevealResponse reply = *state.undecryptedReply;
        decryptInto(state, std::move(reply), deps);
        return Effect<Action>::none();
    }
    state.isRevealing = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), token = state.fullToken](Send<Action> send, std::stop_token stop) {
        send(Feature::RevealResponse{callService<NoteRevealResponse>([&] { return api.revealNote(token, stop); }, kUnknownError)});
    });
}

void metaResponse(State& state, const Feature::MetaResponse& response) {
    state.isLoadingMeta = false;
    if (response.result.ok()) state.meta = response.result.value();
    else state.errorMessage = response.result.error().userMessage();
}

void revealResponse(State& state, const Feature::RevealResponse& response, const Dependencies& deps) {
    state.isRevealing = false;
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return;
    }
    const NoteRevealResponse& reply = response.result.value();
    // The reveal used up a view: the summary shows the counts as they now stand.
    if (state.meta) {
        state.meta->viewCount = reply.viewCount;
        state.meta->maxViews = reply.maxViews;
    }
    if (reply.encryptedContent && reply.iv) {
        decryptInto(state, reply, deps);
    } else {
        state.revealed = reply;
    }
}

}  // namespace

std::optional<std::string> NoteRevealFeature::State::noteText() const {
    if (decryptedContent) return decryptedContent;
    if (revealed) return revealed->content;
    return std::nullopt;
}

bool NoteRevealFeature::isValidFullToken(std::string_view token) { return tess::isValidFullToken(token); }

std::string NoteRevealFeature::secretOf(std::string_view fullToken) { return secretOfFullToken(fullToken); }

Effect<Action> NoteRevealFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    if (const auto* binding = std::get_if<Binding>(&action)) {
        binding->apply(state);
        return Effect<Action>::none();
    }
    if (std::holds_alternative<OnAppear>(action)) return onAppear(state, deps);
    if (std::holds_alternative<RevealTapped>(action)) return revealTapped(state, deps);
    if (const auto* meta = std::get_if<MetaResponse>(&action)) {
        metaResponse(state, *meta);
    } else if (const auto* reveal = std::get_if<RevealResponse>(&action)) {
        revealResponse(state, *reveal, deps);
    }
    // CopyContent and Dismiss belong to the screen and its host.
    return Effect<Action>::none();
}

namespace {

template <class T>
std::ostream& printResult(std::ostream& os, std::string_view name, const Result<T, TessAPIError>& result) {
    os << name << '(';
    if (result.ok()) os << result.value();
    else os << result.error();
    return os << ')';
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::State& state) {
    return FieldPrinter(os, "NoteRevealFeature.State")
        .field("fullToken", state.fullToken)
        .field("meta", state.meta)
        .field("revealed", state.revealed)
        .field("decryptedContent", state.decryptedContent)
        .field("password", state.password)
        .field("isLoadingMeta", state.isLoadingMeta)
        .field("isRevealing", state.isRevealing)
        .field("errorMessage", state.errorMessage)
        .field("undecryptedReply", state.undecryptedReply)
        .end();
}

std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::MetaResponse& action) {
    return printResult(os, "metaResponse", action.result);
}

std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::RevealResponse& action) {
    return printResult(os, "revealResponse", action.result);
}

std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::OnAppear&) { return os << "onAppear"; }
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::RevealTapped&) { return os << "revealTapped"; }
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::CopyContent&) { return os << "copyContent"; }
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::Dismiss&) { return os << "dismiss"; }

}  // namespace tess
