#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Result.h"
#include "core/models/NoteMetaResponse.h"
#include "core/models/NoteRevealResponse.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Opening a received note by its full token: the metadata, the password gate, the reveal request
// (which uses up one view on the service) and the decryption on the device.
struct NoteRevealFeature {
    struct State {
        std::string fullToken;
        std::optional<NoteMetaResponse> meta;
        std::optional<NoteRevealResponse> revealed;
        std::optional<std::string> decryptedContent;
        std::string password;
        bool isLoadingMeta = false;
        bool isRevealing = false;
        std::optional<std::string> errorMessage;
        // A reply that did not decrypt with the password given, in this sheet or an earlier one
        // for the same link (the app keeps it in its SealedNoteMemory). Asking the service again
        // would use up another view (often the last one), so the next reveal tries it instead.
        std::optional<NoteRevealResponse> undecryptedReply;

        explicit State(std::string token) : fullToken(std::move(token)) {}

        // The note's text to show: the decrypted text, else the reply's plain content.
        std::optional<std::string> noteText() const;

        bool operator==(const State&) const = default;
    };

    struct MetaResponse {
        Result<NoteMetaResponse, TessAPIError> result;
        bool operator==(const MetaResponse&) const = default;
    };
    struct RevealResponse {
        Result<NoteRevealResponse, TessAPIError> result;
        bool operator==(const RevealResponse&) const = default;
    };
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct RevealTapped {
        bool operator==(const RevealTapped&) const = default;
    };
    struct CopyContent {
        bool operator==(const CopyContent&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, MetaResponse, RevealResponse, OnAppear, RevealTapped, CopyContent, Dismiss>;

    static constexpr std::string_view kPasswordRequiredMessage = "Please enter the password to reveal this note.";
    static constexpr std::string_view kDecryptionFailedMessage = "Wrong password or corrupted note.";
    static constexpr std::string_view kInvalidTokenMessage =
        "This note link is not valid: a note token has 64 hexadecimal characters.";

    // A full token is the 32-character token id followed by the 32-character secret.
    static bool isValidFullToken(std::string_view token);
    // The decryption secret: the last 32 characters of the token, or all of a shorter one.
    static std::string secretOf(std::string_view fullToken);

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::State& state);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::MetaResponse& action);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::RevealResponse& action);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::OnAppear& action);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::RevealTapped& action);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::CopyContent& action);
std::ostream& operator<<(std::ostream& os, const NoteRevealFeature::Dismiss& action);

}  // namespace tess
