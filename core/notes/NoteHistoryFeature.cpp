#include "core/notes/NoteHistoryFeature.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <utility>

#include "core/notes/NoteHistoryClient.h"
#include "core/store/FieldPrinter.h"

namespace tess {

namespace {

using Feature = NoteHistoryFeature;
using Action = Feature::Action;
using State = Feature::State;

std::string describeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

Effect<Action> startLoad(const Dependencies& deps) {
    return Effect<Action>::run([history = deps.get<NoteHistoryClient>()](Send<Action> send, std::stop_token) {
        using LoadResult = Result<std::vector<LocalNote>, std::string>;
        std::optional<LoadResult> result;
        try {
            result = LoadResult::success(history.load());
        } catch (...) {
            result = LoadResult::failure(describeError(std::current_exception()));
        }
        // Once the list reads again, the screen tells where an earlier unreadable one was put, and
        // which notes were kept apart meanwhile. Looked at only: told once shown.
        NoteHistoryClient::Notices notices;
        if (result->ok()) {
            try {
                notices = history.notices();
            } catch (...) {
            }
        }
        send(Feature::Loaded{std::move(*result), std::move(notices.keptAside), std::move(notices.recovered),
                             std::move(notices.recordsKeptAside)});
    });
}

// File changes whose failure is not reported: the list on screen already changed, and the entry
// comes back with the next load of a fresh state. Each stops waiting for the file's lock when the
// effect is cancelled, as at a quit.
template <class Call>
Effect<Action> quietly(Call call) {
    return Effect<Action>::run([call = std::move(call)](Send<Action>, std::stop_token stop) {
        try {
            call(std::move(stop));
        } catch (...) {
        }
    });
}

}  // namespace

Effect<Action> NoteHistoryFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<OnAppear>(action)) {
        if (state.isLoaded) return Effect<Action>::none();
        return startLoad(deps);
    }
    if (const auto* loaded = std::get_if<Loaded>(&action)) {
        state.isLoaded = true;
        if (!loaded->result.ok()) {
            state.errorMessage = loaded->result.error();
            return Effect<Action>::none();
        }
        state.notes = loaded->result.value();
        state.keptAsideFiles.insert(state.keptAsideFiles.end(), loaded->keptAside.begin(), loaded->keptAside.end());
        state.recoveredNotes.insert(state.recoveredNotes.end(), loaded->recovered.begin(), loaded->recovered.end());
        state.keptAsideRecords.insert(state.keptAsideRecords.end(), loaded->recordsKeptAside.begin(),
                                      loaded->recordsKeptAside.end());
        NoteHistoryClient::Notices told{loaded->keptAside, loaded->recovered, loaded->recordsKeptAside};
        if (told.empty()) return Effect<Action>::none();
        // In the state now, so on screen: only now is it used up. Not had, it is told again later.
        return quietly([history = deps.get<NoteHistoryClient>(), told = std::move(told)](std::stop_token stop) {
            history.markTold(told, std::move(stop));
        });
    }
    if (const auto* deleteNote = std::get_if<DeleteNote>(&action)) {
        std::erase_if(state.notes.mutate(), [&](const LocalNote& note) { return note.tokenId == deleteNote->tokenId; });
        return quietly([history = deps.get<NoteHistoryClient>(), tokenId = deleteNote->tokenId](std::stop_token stop) {
            history.delete_(tokenId, std::move(stop));
        });
    }
    if (std::holds_alternative<DeleteAll>(action)) {
        state.notes.mutate().clear();
        return quietly([history = deps.get<NoteHistoryClient>()](std::stop_token stop) { history.deleteAll(std::move(stop)); });
    }
    // OpenNote and RevealNote are for the parent.
    return Effect<Action>::none();
}

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::State& state) {
    return FieldPrinter(os, "NoteHistoryFeature.State")
        .field("notes", state.notes)
        .field("isLoaded", state.isLoaded)
        .field("errorMessage", state.errorMessage)
        .field("keptAsideFiles", state.keptAsideFiles)
        .field("recoveredNotes", state.recoveredNotes)
        .field("keptAsideRecords", state.keptAsideRecords)
        .end();
}

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::OnAppear&) { return os << "onAppear"; }

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::Loaded& action) {
    os << "loaded(";
    if (action.result.ok()) printValue(os, action.result.value());
    else os << "failure: " << action.result.error();
    if (!action.keptAside.empty()) {
        os << ", keptAside: ";
        printValue(os, action.keptAside);
    }
    if (!action.recovered.empty()) {
        os << ", recovered: ";
        printValue(os, action.recovered);
    }
    if (!action.recordsKeptAside.empty()) {
        os << ", recordsKeptAside: ";
        printValue(os, action.recordsKeptAside);
    }
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::DeleteNote& action) {
    return os << "deleteNote(" << action.tokenId << ')';
}

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::DeleteAll&) { return os << "deleteAll"; }

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::OpenNote& action) {
    return os << "openNote(" << action.note.tokenId << ')';
}

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::RevealNote& action) {
    return os << "revealNote(" << action.note.tokenId << ')';
}

}  // namespace tess
