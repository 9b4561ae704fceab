#include "core/streams/StreamHistoryClient.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/foundation/AppDataFolder.h"
#include "core/foundation/PrivateFile.h"
#include "core/foundation/StrictJson.h"

namespace tess {
namespace {

std::vector<LocalStream> decodeList(const std::string& content) {
    const nlohmann::json json = parseJson(content);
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

// The stored list; nullopt when a file exists that cannot be read or decoded.
std::optional<std::vector<LocalStream>> readList(const PrivateFile& file) {
    try {
        const std::optional<std::string> content = file.read();
        if (!content) return std::vector<LocalStream>{};
        return decodeList(*content);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The list to change and write back. A file that cannot be read holds the only copy of the
// streams' secrets: it is moved aside first, and when that fails the write fails.
std::vector<LocalStream> listForWriting(const PrivateFile& file) {
    std::optional<std::vector<LocalStream>> streams = readList(file);
    if (streams) return std::move(*streams);
    file.keepAside();
    return {};
}

void putFirst(std::vector<LocalStream>& streams, const LocalStream& stream) {
    std::erase_if(streams, [&](const LocalStream& entry) { return entry.tokenId == stream.tokenId; });
    streams.insert(streams.begin(), stream);
    if (streams.size() > StreamHistoryClient::kMaxEntries) streams.resize(StreamHistoryClient::kMaxEntries);
}

}  // namespace

StreamHistoryClient StreamHistoryClient::live(const std::filesystem::path& dataFolder) {
    auto file = std::make_shared<PrivateFile>(dataFolder / kFolderName / kFileName);
    StreamHistoryClient client;
    client.load = [file] {
        try {
            return file->withLock([&] { return readList(*file).value_or(std::vector<LocalStream>{}); });
        } catch (const std::exception&) {
            return std::vector<LocalStream>{};  // no folder or no lock: nothing to list
        }
    };
    client.save = [file](const LocalStream& stream) {
        file->withLock([&] {
            std::vector<LocalStream> streams = listForWriting(*file);
            putFirst(streams, stream);
            file->write(encodeList(streams));
        });
    };
    client.delete_ = [file](const std::string& tokenId) {
        file->withLock([&] {
            std::vector<LocalStream> streams = listForWriting(*file);
            std::erase_if(streams, [&](const LocalStream& entry) { return entry.tokenId == tokenId; });
            file->write(encodeList(streams));
        });
    };
    client.deleteAll = [file] {
        file->withLock([&] {
            listForWriting(*file);
            file->write(encodeList({}));
        });
    };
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
