#include "core/notes/NoteHistoryClient.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/foundation/AppDataFolder.h"
#include "core/foundation/JsonError.h"
#include "core/foundation/PrivateFile.h"
#include "core/foundation/StrictJson.h"

namespace tess {
namespace {

std::vector<LocalNote> decodeList(const std::optional<std::string>& content) {
    if (!content) {
        return {};
    }
    const nlohmann::json json = parseJson(*content);
    if (!json.is_array()) {
        throw JsonError("", "expected an array of notes");
    }
    std::vector<LocalNote> notes;
    notes.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        try {
            notes.push_back(LocalNote::fromJson(json[i]));
        } catch (const JsonError& error) {
            throw error.under("[" + std::to_string(i) + "]");
        }
    }
    return notes;
}

std::string encodeList(const std::vector<LocalNote>& notes) {
    nlohmann::json json = nlohmann::json::array();
    for (const LocalNote& note : notes) {
        json.push_back(note.toJson());
    }
    return json.dump();
}

void putFirstOrInPlace(std::vector<LocalNote>& notes, const LocalNote& note) {
    const auto same = std::find_if(notes.begin(), notes.end(),
                                   [&](const LocalNote& entry) { return entry.tokenId == note.tokenId; });
    if (same != notes.end()) {
        *same = note;
    } else {
        notes.insert(notes.begin(), note);
    }
    if (notes.size() > NoteHistoryClient::kMaxEntries) {
        notes.resize(NoteHistoryClient::kMaxEntries);
    }
}

}  // namespace

NoteHistoryClient NoteHistoryClient::live(std::filesystem::path dataFolder) {
    // Each change reads and rewrites the whole file under the file's lock, so a save racing a
    // delete (in this process or another) can never drop an entry, and with it a note's only secret.
    // A file that does not decode makes load fail; the next change keeps it aside, byte for byte,
    // and starts a fresh list, so one stray byte never stops every later note from being recorded.
    auto file = std::make_shared<PrivateFile>(std::move(dataFolder) / kFileName);
    const auto change = [file](auto edit) {
        file->withLock([&] {
            file->removeStaleTemporaries();
            std::vector<LocalNote> notes = file->readOrKeepAside(decodeList);
            edit(notes);
        });
    };
    NoteHistoryClient client;
    // Writes replace the file by renaming, so a plain read sees a whole list and load needs no lock
    // (taking it would create the folder and its lock file just to find there is no history).
    client.load = [file] { return decodeList(file->read()); };
    client.save = [file, change](const LocalNote& note) {
        change([&](std::vector<LocalNote>& notes) {
            putFirstOrInPlace(notes, note);
            file->write(encodeList(notes));
        });
    };
    client.delete_ = [file, change](const std::string& tokenId) {
        change([&](std::vector<LocalNote>& notes) {
            std::erase_if(notes, [&](const LocalNote& entry) { return entry.tokenId == tokenId; });
            file->write(encodeList(notes));
        });
    };
    client.deleteAll = [file, change] { change([&](std::vector<LocalNote>&) { file->remove(); }); };
    client.takeKeptAside = [file] {
        std::vector<std::string> paths;
        for (const std::filesystem::path& path : file->takeKeptAside()) paths.push_back(path.string());
        return paths;
    };
    return client;
}

NoteHistoryClient NoteHistoryClient::mock() {
    NoteHistoryClient client;
    client.load = [] { return std::vector<LocalNote>{}; };
    client.save = [](const LocalNote&) {};
    client.delete_ = [](const std::string&) {};
    client.deleteAll = [] {};
    client.takeKeptAside = [] { return std::vector<std::string>{}; };
    return client;
}

NoteHistoryClient NoteHistoryClient::liveValue() {
    const std::filesystem::path folder = appDataFolder();
    if (folder.empty()) {
        NoteHistoryClient client;
        const auto fail = [] { throw std::runtime_error("No data folder: neither XDG_DATA_HOME nor HOME is set"); };
        client.load = [fail]() -> std::vector<LocalNote> { fail(); return {}; };
        client.save = [fail](const LocalNote&) { fail(); };
        client.delete_ = [fail](const std::string&) { fail(); };
        client.deleteAll = fail;
        client.takeKeptAside = [] { return std::vector<std::string>{}; };
        return client;
    }
    return live(folder);
}

}  // namespace tess
