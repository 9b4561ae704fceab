#include "core/streams/StreamHistoryClient.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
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

}  // namespace

StreamHistoryClient StreamHistoryClient::live(const std::filesystem::path& dataFolder) {
    // Each change rewrites the whole list under the file's lock. A file that cannot be decoded
    // holds the only copy of the streams' secrets: it is kept aside byte for byte before a fresh
    // list is written, and when that fails the change fails. Temporary files a killed writer left
    // (the list in the clear) go first.
    auto file = std::make_shared<PrivateFile>(dataFolder / kFolderName / kFileName);
    const auto change = [file](auto edit) {
        file->withLock([&] {
            file->removeStaleTemporaries();
            std::vector<LocalStream> streams = listForChange(*file);
            edit(streams);
            file->write(encodeList(streams));
        });
    };
    StreamHistoryClient client;
    // Writes replace the file by renaming, so a plain read sees a whole list and load needs no lock.
    client.load = [file] {
        try {
            return decodeList(file->read());
        } catch (const std::exception&) {
            return std::vector<LocalStream>{};  // unreadable: listed as empty, kept by the next change
        }
    };
    client.save = [change](const LocalStream& stream) {
        change([&](std::vector<LocalStream>& streams) { putFirst(streams, stream); });
    };
    client.delete_ = [change](const std::string& tokenId) {
        change([&](std::vector<LocalStream>& streams) {
            std::erase_if(streams, [&](const LocalStream& entry) { return entry.tokenId == tokenId; });
        });
    };
    client.deleteAll = [change] { change([](std::vector<LocalStream>& streams) { streams.clear(); }); };
    return client;
}

StreamHistoryClient StreamHistoryClient::mock() {
    StreamHistoryClient client;
    client.load = [] { return std::vector<LocalStream>{}; };
    client.save = [](const LocalStream&) {};
    client.delete_ = [](const std::string&) {};
    client.deleteAll = [] {};
    return client;
}

StreamHistoryClient StreamHistoryClient::liveValue() {
    const std::filesystem::path folder = appDataFolder();
    if (!folder.empty()) return live(folder);
    StreamHistoryClient client;
    const auto fail = [] { throw std::runtime_error("No data folder: neither XDG_DATA_HOME nor HOME is set"); };
    client.load = [] { return std::vector<LocalStream>{}; };
    client.save = [fail](const LocalStream&) { fail(); };
    client.delete_ = [fail](const std::string&) { fail(); };
    client.deleteAll = fail;
    return client;
}

}  // namespace tess
