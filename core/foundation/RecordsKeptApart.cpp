#include "core/foundation/RecordsKeptApart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/PrivateFile.h"

namespace tess {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSuffix = ".json";

std::string fileNameFor(std::string_view key) {
    std::string name;
    for (const char c : key.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (plain) name += c;
    }
    if (name.empty()) name = "record";
    std::random_device device;
    const std::uint64_t random = (std::uint64_t{device()} << 32) | device();
    char unique[17];
    std::snprintf(unique, sizeof unique, "%016llx", static_cast<unsigned long long>(random));
    return name + "-" + unique + std::string(kSuffix);
}

// Something at the folder's place that no record can go into: a file, a link leading nowhere, a
// folder this user cannot write to (one a run under sudo left).
bool strayAt(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK | X_OK) != 0;
}

}  // namespace

void RecordsKeptApart::keep(std::string_view key, std::string_view content) const {
    const PrivateFile file(folder_ / fileNameFor(key));
    try {
        file.write(content);
        return;
    } catch (const std::system_error&) {
        if (!strayAt(folder_)) throw;
    }
    // Set aside whole, as the owner would under its lock: whatever is in it stays in it, told.
    PrivateFile(folder_).keepAside();
    file.write(content);
}

RecordsKeptApart::Listing RecordsKeptApart::list() const {
    Listing listing;
    struct stat st {};
    if (::lstat(folder_.c_str(), &st) != 0) return listing;   // none, or nothing to be done about it
    const auto unusableFolder = [&] {
        listing.records.clear();
        listing.unusable = {folder_};
        return std::move(listing);
    };
    std::error_code error;
    fs::directory_iterator entries(folder_, error);
    if (error || strayAt(folder_)) return unusableFolder();
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path path = entries->path();
        const std::string name = path.filename().string();
        if (name.starts_with('.') || !name.ends_with(kSuffix)) continue;   // a writer's copy, or set aside
        std::error_code typeError;
        if (!entries->is_regular_file(typeError) || entries->is_symlink(typeError)) continue;
        try {
            if (auto content = PrivateFile(path).read(kMaxRecordSize)) listing.records.push_back({path, std::move(*content)});
        } catch (const std::system_error&) {
            listing.unusable.push_back(path);
        }
    }
    if (error) return unusableFolder();
    std::sort(listing.records.begin(), listing.records.end(), [](const Record& a, const Record& b) { return a.path < b.path; });
    return listing;
}

bool RecordsKeptApart::setAside(const fs::path& entry) const {
    try {
        struct stat st {};
        if (::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) PrivateFile(entry).remove();
        else PrivateFile(entry).keepAside(PrivateFile(folder_));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void RecordsKeptApart::settle(const std::vector<Record>& done, const std::vector<fs::path>& aside) const {
    bool whole = std::find(aside.begin(), aside.end(), folder_) != aside.end();
    for (auto record = done.begin(); !whole && record != done.end(); ++record) {
        try {
            PrivateFile(record->path).remove();
        } catch (const std::system_error&) {
            whole = true;
        }
    }
    for (auto entry = aside.begin(); !whole && entry != aside.end(); ++entry) whole = !setAside(*entry);
    if (!whole) {
        PrivateFile::removeAbandonedCopies(folder_);
        return;
    }
    try {
        PrivateFile(folder_).keepAside();
    } catch (const std::system_error&) {
        // Stays where it is, left out of every listing, and is tried again with the next change.
    }
}

std::vector<fs::path> RecordsKeptApart::keptAside() const { return PrivateFile(folder_).keptAside(); }

void RecordsKeptApart::forgetKeptAside(const std::vector<fs::path>& told) const { PrivateFile(folder_).forgetKeptAside(told); }

}  // namespace tess
