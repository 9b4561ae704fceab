#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/JsonValues.h"

namespace tess {

// Records that could not join their locked file in time, each kept whole in a private file of its
// own inside `folder` (0700; the file 0600, written to a temporary copy, synced and renamed into
// place), so keeping one needs neither the lock nor anyone else's turn. The owner of the locked
// file brings them in under its lock and then removes them. Whatever lies in the folder (or at
// its place) never makes reading them fail: what cannot be read is left out of the list, and the
// owner sets it aside under its lock, noted for keptAside. keep's failures throw std::system_error.
class RecordsKeptApart {
public:
    struct Record {
        std::filesystem::path path;
        std::string content;
    };

    // Far past any record: one larger is not read, and is set aside.
    static constexpr std::size_t kMaxRecordSize = 64 * 1024;

    explicit RecordsKeptApart(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const noexcept { return folder_; }

    // Keeps `content` in a file of its own, named after `key` (letters, digits, '-' and '_' are
    // kept; anything else is left out of the name) and a random part, so two writers, in this
    // process or another, never pick the same file. When something else takes the folder's place
    // (a file, a link leading nowhere, a folder this user cannot write to), that is set aside
    // whole, noted for keptAside, and the record kept in a fresh folder.
    void keep(std::string_view key, std::string_view content) const;

    struct Listing {
        std::vector<Record> records;                   // ordered by name
        std::vector<std::filesystem::path> unusable;   // records that cannot be read; or the folder itself
    };
    // Every record kept; writers' temporary copies, symbolic links, folders and FIFOs are no
    // records. Nothing when the folder does not exist. The folder is unusable when something else
    // lies at its place or it cannot be listed or written to.
    Listing list() const;

    template <class T>
    struct Decoded {
        Record record;
        T value;
    };
    template <class T>
    struct DecodedListing {
        std::vector<Decoded<T>> records;               // oldest first by createdAt
        std::vector<std::filesystem::path> unusable;   // as Listing's, and records that do not decode
    };
    // Every record that decodes as a T (`T::fromJson`), oldest first by `createdAt`, so that
    // putting each first leaves the newest at the head.
    template <class T>
    DecodedListing<T> decodedOldestFirst() const {
        Listing listing = list();
        DecodedListing<T> result{{}, std::move(listing.unusable)};
        for (Record& record : listing.records) {
            if (std::optional<T> value = decode<T>(record.content)) {
                result.records.push_back({std::move(record), std::move(*value)});
            } else {
                result.unusable.push_back(std::move(record.path));
            }
        }
        std::stable_sort(result.records.begin(), result.records.end(),
                         [](const Decoded<T>& a, const Decoded<T>& b) { return a.value.createdAt < b.value.createdAt; });
        return result;
    }

    // Call it holding the owner's lock, once the records' content is safe elsewhere: removes `done`
    // and sets aside `aside` (an empty record, holding nothing, is removed), each renamed beside
    // itself and noted for keptAside. When a record cannot be removed or set aside, the folder
    // itself is set aside, whole. Removes the copies killed writers left. Never throws: what cannot
    // be set aside stays, left out of every listing, and is tried again by the next call.
    void settle(const std::vector<Record>& done, const std::vector<std::filesystem::path>& aside) const;

    // What was set aside and not yet forgotten, oldest first. Takes no lock.
    std::vector<std::filesystem::path> keptAside() const;
    // Drops `told` from that list once it was shown. Call it holding the owner's lock.
    void forgetKeptAside(const std::vector<std::filesystem::path>& told) const;

private:
    template <class T>
    static std::optional<T> decode(const std::string& content) {
        try {
            return T::fromJson(parseJson(content));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    bool setAside(const std::filesystem::path& entry) const;

    std::filesystem::path folder_;
};

}  // namespace tess
