#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/LocalNote.h"

namespace tess {

// The device's list of the notes it created, with their secrets, kept in one private JSON file.
// Every operation is synchronous, may fail by throwing, and is meant to run off the main thread.
// A lock wait never outlasts its stop, so none holds a quit.
struct NoteHistoryClient {
    // What the history has to tell the user, each once: earlier history files that could not be
    // read and were kept aside, notes whose record was kept apart while the history was busy, and
    // records kept apart that could not be brought in (unreadable, or past the list's cap) and were
    // set aside, or the records' folder itself when something else lay at its place.
    struct Notices {
        std::vector<std::string> keptAside;   // paths
        std::vector<std::string> recovered;   // token ids
        std::vector<std::string> recordsKeptAside = {};   // paths
        bool empty() const { return keptAside.empty() && recovered.empty() && recordsKeptAside.empty(); }
        bool operator==(const Notices&) const = default;
    };

    // The list, with the records kept apart that are not in it yet. Takes no lock.
    std::function<std::vector<LocalNote>()> load;
    // Waits at most PrivateFile::kLockWait for the lock, whoever holds it (this program's own
    // writers too), and no longer once `quit` fires: past that, the record is kept apart in a
    // private file of its own and joins the list under a later lock. The record is never dropped
    // for the lock; a save that could keep it nowhere throws.
    std::function<void(const LocalNote&, std::stop_token quit)> save;
    // These wait for the lock until `stop` fires, then throw.
    std::function<void(const std::string& tokenId, std::stop_token stop)> delete_;
    std::function<void(std::stop_token stop)> deleteAll;
    // What there is to tell. Takes no lock and uses nothing up.
    std::function<Notices()> notices;
    // Once `told` was shown: brings the records kept apart into the list and forgets what was told.
    // Waits for the lock at most PrivateFile::kLockWait and no longer than `stop`; when the lock is
    // not had it throws and everything stays to be told again.
    std::function<void(const Notices& told, std::stop_token stop)> markTold;

    static constexpr std::string_view dependencyKey = "noteHistory";
    static constexpr std::string_view kFileName = "tessarin_history.json";
    // The folder of the records kept apart, beside the file.
    static constexpr std::string_view kKeptApartFolder = "tessarin_history.pending";
    static constexpr std::size_t kMaxEntries = 200;

    // The history file in `dataFolder` (created 0700 on the first write, tightened to 0700 when it
    // is this user's). A file that does not decode is kept aside by the next save or delete.
    static NoteHistoryClient live(std::filesystem::path dataFolder);
    // Keeps nothing and never fails: load gives an empty list.
    static NoteHistoryClient mock();

    // The file in the app's XDG data folder ($XDG_DATA_HOME/tessarin, else ~/.local/share/tessarin).
    static NoteHistoryClient liveValue();
    static NoteHistoryClient testValue() { return mock(); }
};

}  // namespace tess
