#include "core/streams/StreamHistoryClient.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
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

std::vector<LocalStream> decodeList(const std::optional<std::string>& content) {
    if (!content) return {};
    const nlohmann::json json = parseJson(*content);
    if (!json.is_array()) throw JsonError("", "expected an array of streams");
    std::vector<LocalStream> streams;
    streams.reserve(json.size());
    for (const nlohmann::json& entry : json) streams.push_back(LocalStream::fromJson(entry));
    return streams;
}

std::string encodeList(const std::vector<LocalStream>& streams) {
    nlohmann::json json = nlohmann::json::array();
    for (const LocalStream& stream : streams) json.push_back(stream.toJson());
    return json.dump();
}

void putFirst(std::vector<LocalStream>& streams, const LocalStream& stream) {
    std::erase_if(streams, [&](const LocalStream& entry) { return entry.tokenId == stream.tokenId; });
    streams.insert(streams.begin(), stream);
    if (streams.size() > StreamHistoryClient::kMaxEntries) streams.resize(StreamHistoryClient::kMaxEntries);
}

// The list to change. A file that decodes to nothing is kept aside by readOrKeepAside; one that
// exists but cannot be read at all (not a regular file, no access) is kept aside here.
std::vector<LocalStream> listForChange(const PrivateFile& file) {
    try {
        return file.readOrKeepAside(decodeList);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        if (!file.keepAside()) throw;
        return {};
    }
}

using Apart = RecordsKeptApart::DecodedListing<LocalStream>;

void putRecordsFirst(std::vector<LocalStream>& streams, const Apart& apart) {
    for (const auto& record : apart.records) putFirst(streams, record.value);
}

// Once the list holding them is on disk: the records brought in are removed; one the cap left
// out was never in the history, and is set aside with those that cannot be read.
void settle(const RecordsKeptApart& files, const Apart& apart, const std::vector<LocalStream>& joined) {
    std::vector<RecordsKeptApart::Record> done;
    std::vector<std::filesystem::path> aside = apart.unusable;
    for (const auto& record : apart.records) {
        const bool listed = std::any_of(joined.begin(), joined.end(),
                                        [&](const LocalStream& s) { return s.tokenId == record.value.tokenId; });
        if (listed) done.push_back(record.record);
        else aside.push_back(record.record.path);
    }
    files.settle(done, aside);
}

}  // namespace

StreamHistoryClient StreamHistoryClient::live(const std::filesystem::path& dataFolder) {
    // Each change rewrites the whole list under the file's lock. A file that cannot be decoded
    // holds the only copy of the streams' secrets: it is kept aside byte for byte before a fresh
    // list is written, and when that fails the change fails. Temporary files a killed writer left
    // (the list in the clear) go first. A save that cannot have the lock in time keeps its record
    // apart, whole, in a file of its own; the next change brings it in and only then removes it.
    auto file = std::make_shared<PrivateFile>(dataFolder / kFolderName / kFileName);
    auto apart = std::make_shared<RecordsKeptApart>(dataFolder / kFolderName / kKeptApartFolder);
    const auto change = [file, apart](auto lock, auto edit) {
        lock([&] {
            file->removeStaleTemporaries();
            std::vector<LocalStream> streams = listForChange(*file);
            const Apart records = apart->decodedOldestFirst<LocalStream>();
            putRecordsFirst(streams, records);
            const std::vector<LocalStream> joined = streams;
            edit(streams);
            file->write(encodeList(streams));
            settle(*apart, records, joined);
        });
    };
    const auto untilStopped = [file](std::stop_token stop) {
        return [file, stop](auto fn) { file->withLockUnlessStopped(stop, fn); };
    };
    StreamHistoryClient client;
    // Writes replace the file by renaming, so a plain read sees a whole list and load needs no lock.
    client.load = [file, apart] {
        std::vector<LocalStream> streams;
        try {
            streams = decodeList(file->read());
        } catch (const std::exception&) {
            // unreadable: listed as empty, kept by the next change
        }
        putRecordsFirst(streams, apart->decodedOldestFirst<LocalStream>());
        return streams;
    };
    client.save = [file, apart, change](const LocalStream& stream, std::stop_token quit) {
        bool locked = false;
        try {
            // Bounded whatever holds the lock, a delete of this program waiting for another's included.
            change([&](auto fn) { file->withWholeWaitWithin(PrivateFile::kLockWait, quit, [&] {
                       locked = true;
                       fn();
                   }); },
                   [&](std::vector<LocalStream>& streams) { putFirst(streams, stream); });
        } catch (const std::system_error&) {
            if (locked) throw;
            // The lock is another's for now: the stream's only secret goes to a file of its own.
            apart->keep(stream.tokenId, stream.toJson().dump());
        }
    };
    client.delete_ = [change, untilStopped](const std::string& tokenId, std::stop_token stop) {
        change(untilStopped(std::move(stop)), [&](std::vector<LocalStream>& streams) {
            std::erase_if(streams, [&](const LocalStream& entry) { return entry.tokenId == tokenId; });
        });
    };
    client.deleteAll = [change, untilStopped](std::stop_token stop) {
        change(untilStopped(std::move(stop)), [](std::vector<LocalStream>& streams) { streams.clear(); });
    };
    return client;
}

StreamHistoryClient StreamHistoryClient::mock() {
    StreamHistoryClient client;
    client.load = [] { return std::vector<LocalStream>{}; };
    client.save = [](const LocalStream&, std::stop_token) {};
    client.delete_ = [](const std::string&, std::stop_token) {};
    client.deleteAll = [](std::stop_token) {};
    return client;
}

StreamHistoryClient StreamHistoryClient::liveValue() {
    const std::filesystem::path folder = appDataFolder();
    if (!folder.empty()) return live(folder);
    StreamHistoryClient client;
    const auto fail = [] { throw std::runtime_error("No data folder: neither XDG_DATA_HOME nor HOME is set"); };
    client.load = [] { return std::vector<LocalStream>{}; };
    client.save = [fail](const LocalStream&, std::stop_token) { fail(); };
    client.delete_ = [fail](const std::string&, std::stop_token) { fail(); };
    client.deleteAll = [fail](std::stop_token) { fail(); };
    return client;
}

}  // namespace tess
