#pragma once

#include <algorithm>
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
// file brings them in under its lock and then removes them. Failures throw std::system_error.
class RecordsKeptApart {
public:
    struct Record {
        std::filesystem::path path;
        std::string content;
    };

    explicit RecordsKeptApart(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const noexcept { return folder_; }

    // Keeps `content` in a file of its own, named after `key` (letters, digits, '-' and '_' are
    // kept; anything else is left out of the name) and a random part, so two writers, in this
    // process or another, never pick the same file.
    void keep(std::string_view key, std::string_view content) const;

    // Every record kept, ordered by name; writers' temporary copies and anything but a regular
    // file are no records. Nothing when the folder does not exist.
    std::vector<Record> list() const;

    // Removes a record once its content is safe elsewhere; one already gone is fine.
    void remove(const Record& record) const;

    template <class T>
    struct Decoded {
        Record record;
        T value;
    };
    // Every record that decodes as a T (`T::fromJson`), oldest first by `createdAt`, so that
    // putting each first leaves the newest at the head. One that does not decode stays where it
    // is: it is never removed unread.
    template <class T>
    std::vector<Decoded<T>> decodedOldestFirst() const {
        std::vector<Decoded<T>> records;
        for (Record& record : list()) {
            if (std::optional<T> value = decode<T>(record.content)) {
                records.push_back({std::move(record), std::move(*value)});
            }
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const Decoded<T>& a, const Decoded<T>& b) { return a.value.createdAt < b.value.createdAt; });
        return records;
    }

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

    std::filesystem::path folder_;
};

}  // namespace tess
