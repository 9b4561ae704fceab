#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/LocalStream.h"

namespace tess {

// The device's list of the streams it created, with their secrets, newest first, kept in one
// private JSON file. Every operation is synchronous, changes run under the file's lock, and all are
// meant to run off the main thread. A lock wait never outlasts its stop, so none holds a quit.
struct StreamHistoryClient {
    // Never fails: an unreadable file reads as empty. Lists the records kept apart too.
    std::function<std::vector<LocalStream>()> load;
    // To the head, same token id removed, at most 100. Waits at most PrivateFile::kLockWait for
    // the lock, whoever holds it (this program's own writers too), and no longer once `quit` fires:
    // past that, the record is kept apart in a private file of its own and joins the list with the
    // next change. A save that could keep it nowhere throws.
    std::function<void(const LocalStream&, std::stop_token quit)> save;
    // These wait for the lock until `stop` fires, then throw.
    std::function<void(const std::string& tokenId, std::stop_token stop)> delete_;
    std::function<void(std::stop_token stop)> deleteAll;  // leaves an empty list

    static constexpr std::string_view dependencyKey = "streamHistory";
    static constexpr std::string_view kFolderName = "Tessarin";
    static constexpr std::string_view kFileName = "stream_history.json";
    // The folder of the records kept apart, beside the file.
    static constexpr std::string_view kKeptApartFolder = "stream_history.pending";
    static constexpr std::size_t kMaxEntries = 100;

    // The history file in `dataFolder`/Tessarin (created 0700 on first use, tightened to 0700 when
    // it is this user's). A file that exists but cannot be read or decoded is kept aside before
    // anything is written over it; when that fails, save, delete_ and deleteAll fail and the file
    // stays as it is. Every change first removes the temporary files a killed writer left.
    static StreamHistoryClient live(const std::filesystem::path& dataFolder);
    // Keeps nothing and never fails: load gives an empty list.
    static StreamHistoryClient mock();

    // The file in the app's XDG data folder.
    static StreamHistoryClient liveValue();
    static StreamHistoryClient testValue() { return mock(); }
};

}  // namespace tess
