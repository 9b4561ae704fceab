#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/foundation/Result.h"
#include "core/models/LocalNote.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/Tracked.h"

namespace tess {

// The list of notes this device created, as the note-history client keeps them. Loads once per
// state, removes entries from the list at once and from the file afterwards, and leaves resharing
// and revealing a note to its parent. What the history has to tell is used up only once it is in
// the state, so a load that never reaches the screen (a quit) leaves it to be told again.
struct NoteHistoryFeature {
    struct State {
        Tracked<std::vector<LocalNote>> notes;  // watched by stamp: a change never copies the list
        bool isLoaded = false;
        std::optional<std::string> errorMessage;  // the description of the last failed load
        std::vector<std::string> keptAsideFiles;  // earlier unreadable histories, kept aside; told once
        std::vector<std::string> recoveredNotes;  // token ids of notes kept apart while the history was busy; told once
        std::vector<std::string> keptAsideRecords;  // records kept apart that could not be brought in; told once

        bool operator==(const State&) const = default;
    };

    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct Loaded {
        Result<std::vector<LocalNote>, std::string> result;
        std::vector<std::string> keptAside = {};  // see NoteHistoryClient::Notices
        std::vector<std::string> recovered = {};
        std::vector<std::string> recordsKeptAside = {};
        bool operator==(const Loaded&) const = default;
    };
    struct DeleteNote {
        std::string tokenId;
        bool operator==(const DeleteNote&) const = default;
    };
    struct DeleteAll {
        bool operator==(const DeleteAll&) const = default;
    };
    struct OpenNote {
        LocalNote note;
        bool operator==(const OpenNote&) const = default;
    };
    struct RevealNote {
        LocalNote note;
        bool operator==(const RevealNote&) const = default;
    };

    using Action = std::variant<OnAppear, Loaded, DeleteNote, DeleteAll, OpenNote, RevealNote>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::State& state);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::OnAppear& action);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::Loaded& action);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::DeleteNote& action);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::DeleteAll& action);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::OpenNote& action);
std::ostream& operator<<(std::ostream& os, const NoteHistoryFeature::RevealNote& action);

}  // namespace tess
