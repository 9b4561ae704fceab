#include "core/notes/NoteHistoryClient.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/foundation/AppDataFolder.h"
#include "core/foundation/JsonError.h"
#include "core/foundation/JsonValues.h"
#include "core/foundation/PrivateFile.h"
#include "core/foundation/RecordsKeptApart.h"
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

// The history's files: the list, the records kept apart while it was busy, and the ids of the
// records brought into the list but not yet told.
struct Files {
    PrivateFile list;
    RecordsKeptApart apart;
    PrivateFile recovered;
};

using Apart = RecordsKeptApart::DecodedListing<LocalNote>;

std::vector<std::string> lines(const std::optional<std::string>& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    const std::string& all = text ? *text : std::string();
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start) result.push_back(all.substr(start, end - start));
    }
    return result;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool listed(const std::vector<LocalNote>& notes, const std::string& tokenId) {
    return std::any_of(notes.begin(), notes.end(), [&](const LocalNote& n) { return n.tokenId == tokenId; });
}

// The list with the records kept apart brought in, as far as the list's cap leaves room.
std::vector<LocalNote> withRecords(std::vector<LocalNote> notes, const Apart& apart) {
    for (const auto& record : apart.records) putFirstOrInPlace(notes, record.value);
    return notes;
}

// The list as kept, with the records kept apart brought in. Call it holding the lock.
struct Joined {
    std::vector<LocalNote> notes;
    Apart apart;
};

Joined join(const Files& files) {
    files.list.removeStaleTemporaries();
    Apart apart = files.apart.decodedOldestFirst<LocalNote>();
    return {withRecords(files.list.readOrKeepAside(decodeList), apart), std::move(apart)};
}

// Once `written` (the joined list as the change left it) is the list on disk: the records brought
// in are noted to be told (those still listed, less what was just told) and only then removed. A
// record the cap left out was never in the history: it is set aside with those that cannot be
// read, never removed. Call it holding the lock.
void settle(const Files& files, const Joined& joined, const std::vector<LocalNote>& written,
            const std::vector<std::string>& told) {
    std::vector<std::string> toTell = lines(files.recovered.read());
    std::vector<RecordsKeptApart::Record> done;
    std::vector<std::filesystem::path> aside = joined.apart.unusable;
    for (const auto& record : joined.apart.records) {
        if (!listed(joined.notes, record.value.tokenId)) {
            aside.push_back(record.record.path);
            continue;
        }
        done.push_back(record.record);
        if (!contains(toTell, record.value.tokenId)) toTell.push_back(record.value.tokenId);
    }
    std::string text;
    for (const std::string& id : toTell) {
        if (listed(written, id) && !contains(told, id)) text += id + "\n";
    }
    if (text.empty()) files.recovered.remove();
    else files.recovered.write(text);
    files.apart.settle(done, aside);
}

}  // namespace

NoteHistoryClient NoteHistoryClient::live(std::filesystem::path dataFolder) {
    // Each change reads and rewrites the whole file under the file's lock, so a save racing a
    // delete (in this process or another) can never drop an entry, and with it a note's only secret.
    // A file that does not decode makes load fail; the next change keeps it aside, byte for byte,
    // and starts a fresh list, so one stray byte never stops every later note from being recorded.
    // A save that cannot have the lock in time keeps its record apart, whole, in a file of its own;
    // every later change brings such records in.
    auto files = std::make_shared<Files>(Files{PrivateFile(dataFolder / kFileName),
                                               RecordsKeptApart(dataFolder / kKeptApartFolder),
                                               PrivateFile(dataFolder / (std::string(kFileName) + ".recovered"))});
    NoteHistoryClient client;
    // Writes replace the files by renaming, so plain reads see whole lists and load needs no lock
    // (taking it would create the folder and its lock file just to find there is no history).
    client.load = [files] { return withRecords(decodeList(files->list.read()), files->apart.decodedOldestFirst<LocalNote>()); };
    client.save = [files](const LocalNote& note, std::stop_token quit) {
        bool locked = false;
        try {
            // Bounded whatever holds the lock, a delete of this program waiting for another's included.
            files->list.withWholeWaitWithin(PrivateFile::kLockWait, std::move(quit), [&] {
                locked = true;
                const Joined joined = join(*files);
                std::vector<LocalNote> notes = joined.notes;
                putFirstOrInPlace(notes, note);
                files->list.write(encodeList(notes));
                settle(*files, joined, notes, {});
            });
        } catch (const std::system_error&) {
            if (locked) throw;
            // The lock is another's for now: the note's only secret goes to a file of its own.
            files->apart.keep(note.tokenId, note.toJson().dump());
        }
    };
    client.delete_ = [files](const std::string& tokenId, std::stop_token stop) {
        files->list.withLockUnlessStopped(std::move(stop), [&] {
            const Joined joined = join(*files);
            std::vector<LocalNote> notes = joined.notes;
            std::erase_if(notes, [&](const LocalNote& entry) { return entry.tokenId == tokenId; });
            files->list.write(encodeList(notes));
            settle(*files, joined, notes, {});
        });
    };
    client.deleteAll = [files](std::stop_token stop) {
        files->list.withLockUnlessStopped(std::move(stop), [&] {
            const Joined joined = join(*files);
            files->list.remove();
            settle(*files, joined, {}, {});
        });
    };
    client.notices = [files] {
        Notices notices;
        for (const std::filesystem::path& path : files->list.keptAside()) notices.keptAside.push_back(path.string());
        for (const std::filesystem::path& path : files->apart.keptAside()) notices.recordsKeptAside.push_back(path.string());
        notices.recovered = lines(files->recovered.read());
        // The records the next change brings in: those the list's cap leaves room for.
        const Apart apart = files->apart.decodedOldestFirst<LocalNote>();
        std::vector<LocalNote> notes;
        try {
            notes = decodeList(files->list.read());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // kept aside by the next change, which starts a fresh list
        }
        notes = withRecords(std::move(notes), apart);
        for (const auto& record : apart.records) {
            const std::string& id = record.value.tokenId;
            if (listed(notes, id) && !contains(notices.recovered, id)) notices.recovered.push_back(id);
        }
        return notices;
    };
    client.markTold = [files](const Notices& told, std::stop_token stop) {
        files->list.withLockWithin(PrivateFile::kLockWait, std::move(stop), [&] {
            const Joined joined = join(*files);
            if (!joined.apart.records.empty()) files->list.write(encodeList(joined.notes));
            settle(*files, joined, joined.notes, told.recovered);
            files->list.forgetKeptAside({told.keptAside.begin(), told.keptAside.end()});
            files->apart.forgetKeptAside({told.recordsKeptAside.begin(), told.recordsKeptAside.end()});
        });
    };
    return client;
}

NoteHistoryClient NoteHistoryClient::mock() {
    NoteHistoryClient client;
    client.load = [] { return std::vector<LocalNote>{}; };
    client.save = [](const LocalNote&, std::stop_token) {};
    client.delete_ = [](const std::string&, std::stop_token) {};
    client.deleteAll = [](std::stop_token) {};
    client.notices = [] { return Notices{}; };
    client.markTold = [](const Notices&, std::stop_token) {};
    return client;
}

NoteHistoryClient NoteHistoryClient::liveValue() {
    const std::filesystem::path folder = appDataFolder();
    if (folder.empty()) {
        NoteHistoryClient client;
        const auto fail = [] { throw std::runtime_error("No data folder: neither XDG_DATA_HOME nor HOME is set"); };
        client.load = [fail]() -> std::vector<LocalNote> { fail(); return {}; };
        client.save = [fail](const LocalNote&, std::stop_token) { fail(); };
        client.delete_ = [fail](const std::string&, std::stop_token) { fail(); };
        client.deleteAll = [fail](std::stop_token) { fail(); };
        client.notices = [] { return Notices{}; };
        client.markTold = [](const Notices&, std::stop_token) {};
        return client;
    }
    return live(folder);
}

}  // namespace tess
