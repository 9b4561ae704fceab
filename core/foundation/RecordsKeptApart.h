#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

private:
    std::filesystem::path folder_;
};

}  // namespace tess
