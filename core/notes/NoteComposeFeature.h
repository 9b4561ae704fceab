#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/api/CreateNoteResponse.h"
#include "core/foundation/Result.h"
#include "core/models/ExpiryOption.h"
#include "core/models/LocalNote.h"
#include "core/models/NoteType.h"
#include "core/models/PendingNote.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Composing a note: the form, encryption on the device, creation on the service, the local history
// entry, then the created note with its QR sheet flag and the send to the user's own devices.
struct NoteComposeFeature {
    struct State {
        std::string title;
        std::string content;
        std::string password;  // empty: no password
        std::int64_t maxViews = 1;
        ExpiryOption expiry = ExpiryOption::oneDay;
        NoteType noteType = NoteType::secure;
        bool isLoading = false;
        std::optional<std::string> errorMessage;
        std::optional<PendingNote> createdNote;  // present: the created face is shown
        bool showingQR = false;
        bool isSendingToInbox = false;
        bool sentToInbox = false;
        std::optional<std::string> historyError;  // the created note could not be kept in the history

        bool operator==(const State&) const = default;
    };

    // What a successful creation hands back.
    struct Created {
        PendingNote note;
        CreateNoteResponse response;
        LocalNote localNote;
        std::optional<std::string> historyError = {};  // what to tell when the save failed
        bool operator==(const Created&) const = default;
    };

    struct CreateTapped {
        bool operator==(const CreateTapped&) const = default;
    };
    struct CreateResponse {
        Result<Created, TessAPIError> result;
        bool operator==(const CreateResponse&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };
    struct ShareNote {
        PendingNote note;
        bool operator==(const ShareNote&) const = default;
    };
    struct ShowQR {
        bool operator==(const ShowQR&) const = default;
    };
    struct HideQR {
        bool operator==(const HideQR&) const = default;
    };
    struct SendToInbox {
        bool operator==(const SendToInbox&) const = default;
    };
    struct SendToInboxResponse {
        Result<std::monostate, TessAPIError> result;
        bool operator==(const SendToInboxResponse&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, CreateTapped, CreateResponse, Dismiss, ShareNote, ShowQR, HideQR,
                                SendToInbox, SendToInboxResponse>;

    static constexpr const char* kEmptyContentMessage = "Note content cannot be empty.";
    // Said on the created face when the note could not be kept in the history, with the reason.
    static std::string historyFailureMessage(const std::string& reason);

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::State& state);
std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::Created& created);
std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::CreateResponse& action);
std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::ShareNote& action);
std::ostream& operator<<(std::ostream& os, const NoteComposeFeature::SendToInboxResponse& action);

}  // namespace tess
