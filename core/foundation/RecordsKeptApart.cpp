#include "core/foundation/RecordsKeptApart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>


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

}  // namespace

void RecordsKeptApart::keep(std::string_view key, std::string_view content) const {
    PrivateFile(folder_ / fileNameFor(key)).write(content);
}

std::vector<RecordsKeptApart::Record> RecordsKeptApart::list() const {
    std::error_code error;
    fs::directory_iterator entries(folder_, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory) return {};
        throw std::system_error(error, "cannot list " + folder_.string());
    }
    std::vector<Record> records;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || !name.ends_with(kSuffix)) continue;   // a writer's copy
        if (!entry.is_symlink(error) && entry.is_regular_file(error)) {
            if (auto content = PrivateFile(entry.path()).read()) records.push_back({entry.path(), std::move(*content)});
        }
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.path < b.path; });
    return records;
}

void RecordsKeptApart::remove(const Record& record) const { PrivateFile(record.path).remove(); }

}  // namespace tess
