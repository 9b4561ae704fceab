#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/models/NoteMetaResponse.h"
#include "core/models/NoteRevealResponse.h"

namespace tess {

// The sealed replies of revealed notes that have not been decrypted yet, by full token, for the
// life of the app. Revealing uses up a view on the service, often the last one: a typo in the
// password must not lose the note when its sheet closes. Memory only, never written anywhere.
// Every operation is quick and thread-safe.
struct SealedNoteMemory {
    struct Kept {
        NoteMetaResponse meta;   // the summary to show again, with the counts after the reveal
        NoteRevealResponse reply;
        bool operator==(const Kept&) const = default;
    };

    std::function<std::optional<Kept>(const std::string& fullToken)> recall;
    std::function<void(const std::string& fullToken, const Kept& kept)> keep;
    std::function<void(const std::string& fullToken)> forget;

    static constexpr std::string_view dependencyKey = "sealedNoteMemory";

    // An empty memory of its own; its copies share it.
    static SealedNoteMemory inMemory();
    // One per registry, shared by its copies: every sheet of the app reads and writes the same
    // memory. It reaches nothing outside the process, so tests get the same.
    static SealedNoteMemory liveValue() { return inMemory(); }
    static SealedNoteMemory testValue() { return inMemory(); }
};

}  // namespace tess
