#include "core/foundation/RecordsKeptApart.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "tests/notes/TempFolder.h"

namespace tess {
namespace fs = std::filesystem;
namespace {
namespace records_kept_apart_test {

using testing::TempFolder;
using testing::writeAll;

struct Entry {
    std::string key;
    double createdAt = 0;
    static Entry fromJson(const nlohmann::json& json) {
        return {json.at("key").get<std::string>(), json.at("createdAt").get<double>()};
    }
};

std::string recordOf(const std::string& key, double createdAt) {
    return nlohmann::json{{"key", key}, {"createdAt", createdAt}}.dump();
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> keysOf(const RecordsKeptApart::DecodedListing<Entry>& listing) {
    std::vector<std::string> keys;
    for (const auto& record : listing.records) keys.push_back(record.value.key);
    return keys;
}

// A copy a writer killed mid-write left, an hour old.
void abandonedCopy(const fs::path& path) {
    writeAll(path, recordOf("secret", 1));
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Whatever lies in the folder or at its place: the listing never fails, holds the records that
// read, and what cannot be read is set aside beside itself (an empty record removed), noted once,
// never removed unread; a killed writer's copy goes. A record can be kept afterwards in every case.
TEST(RecordsKeptApart, WhatLiesThereNeverStopsAListingAndWhatCannotBeReadIsSetAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> lay;
        std::vector<std::string> listed;
        std::vector<std::string> left;   // in the folder once settled
        std::size_t keptAside;           // noted to be told
        bool folderAside = false;        // the folder itself, whole
    };
    const auto good = [](const fs::path& folder) { writeAll(folder / "good.json", recordOf("good", 2)); };
    const std::vector<Case> cases = {
        {"nothing at all", [](const fs::path&) {}, {}, {}, 0},
        {"a plain file in the folder's place", [](const fs::path& folder) { writeAll(folder, "not a folder"); },
         {}, {}, 1, true},
        {"a link to a folder that is gone",
         [](const fs::path& folder) { fs::create_directory_symlink(folder.parent_path() / "gone", folder); }, {}, {},
         1, true},
        {"an empty record", [&](const fs::path& folder) { good(folder); writeAll(folder / "empty.json", ""); },
         {"good"}, {"good.json"}, 0},
        {"a record that does not decode",
         [&](const fs::path& folder) { good(folder); writeAll(folder / "bad.json", "{\"key\": \"bad\", \"crea"); },
         {"good"}, {"bad.json.unreadable", "good.json"}, 1},
        {"a record far past any record's size, though it decodes",
         [&](const fs::path& folder) { good(folder); writeAll(folder / "huge.json", recordOf("huge", 3) + std::string(1 << 20, ' ')); },
         {"good"}, {"good.json", "huge.json.unreadable"}, 1},
        {"a copy a killed writer left",
         [&](const fs::path& folder) { good(folder); abandonedCopy(folder / ".good-1.json.tmp-a1B2c3"); },
         {"good"}, {"good.json"}, 0},
        {"a link, a folder and a FIFO named as records",
         [&](const fs::path& folder) {
             good(folder);
             fs::create_symlink(folder / "good.json", folder / "link.json");
             fs::create_directory(folder / "folder.json");
             ::mkfifo((folder / "fifo.json").c_str(), 0600);
         },
         {"good"}, {"fifo.json", "folder.json", "good.json", "link.json"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path folder = temp.path() / "pending";
        c.lay(folder);
        const RecordsKeptApart apart(folder);
        const auto listing = apart.decodedOldestFirst<Entry>();
        EXPECT_EQ(keysOf(listing), c.listed);

        apart.settle({}, listing.unusable);
        if (c.folderAside) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
            EXPECT_EQ(apart.keptAside(), std::vector<fs::path>{fs::path(folder.string() + ".unreadable")});
        } else {
            EXPECT_EQ(namesIn(folder), c.left);
            EXPECT_EQ(apart.keptAside().size(), c.keptAside);
        }
        for (const fs::path& aside : apart.keptAside()) EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << aside;
        apart.forgetKeptAside(apart.keptAside());
        EXPECT_TRUE(apart.keptAside().empty());

        apart.keep("after", recordOf("after", 4));
        std::vector<std::string> listed = c.listed;
        listed.push_back("after");
        EXPECT_EQ(keysOf(apart.decodedOldestFirst<Entry>()), listed);
    }
}

// A record is kept even where the folder's place is taken, without anyone's lock: what is there
// is set aside whole, and noted.
TEST(RecordsKeptApart, KeepingSetsAsideWhatTakesTheFoldersPlace) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"a plain file", [](const fs::path& folder) { writeAll(folder, "x"); }},
        {"a link leading nowhere",
         [](const fs::path& folder) { fs::create_directory_symlink(folder.parent_path() / "gone", folder); }},
    };
    for (const auto& [name, lay] : cases) {
        SCOPED_TRACE(name);
        TempFolder temp;
        const fs::path folder = temp.path() / "pending";
        lay(folder);
        const RecordsKeptApart apart(folder);
        apart.keep("kept", recordOf("kept", 1));
        EXPECT_EQ(keysOf(apart.decodedOldestFirst<Entry>()), std::vector<std::string>{"kept"});
        EXPECT_EQ(apart.keptAside(), std::vector<fs::path>{fs::path(folder.string() + ".unreadable")});
    }
}

// A writer's copy that is young, or whose writer still holds it, is no killed writer's: it stays.
TEST(RecordsKeptApart, ACopyAWriterStillHoldsOrJustMadeStays) {
    TempFolder temp;
    const fs::path folder = temp.path() / "pending";
    writeAll(folder / ".held-1.json.tmp-a1B2c3", "secret");
    abandonedCopy(folder / ".held-1.json.tmp-a1B2c3");
    const FileDescriptor held(::open((folder / ".held-1.json.tmp-a1B2c3").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    writeAll(folder / ".young-1.json.tmp-d4E5f6", "secret");
    abandonedCopy(folder / ".old-1.json.tmp-g7H8i9");
    RecordsKeptApart(folder).settle({}, {});
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".held-1.json.tmp-a1B2c3", ".young-1.json.tmp-d4E5f6"}));
}

}  // namespace records_kept_apart_test
}  // namespace
}  // namespace tess
