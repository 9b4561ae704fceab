#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/LocalNote.h"

namespace tess {

// The device's list of the notes it created, with their secrets, kept in one private JSON file.
// Every operation is synchronous, may fail by throwing, and is meant to run off the main thread.
struct NoteHistoryClient {
    std::function<std::vector<LocalNote>()> load;
    std::function<void(const LocalNote&)> save;
    std::function<void(const std::string& tokenId)> delete_;
    std::function<void()> deleteAll;
    // The paths of earlier history files that could not be read and were kept aside by a save or
    // delete, each reported once.
    std::function<std::vector<std::string>()> takeKeptAside;

    static constexpr std::string_view dependencyKey = "noteHistory";
    static constexpr std::string_view kFileName = "tessarin_history.json";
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
