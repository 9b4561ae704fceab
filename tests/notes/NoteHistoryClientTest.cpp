#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stop_token>
#include <system_error>
#include <utility>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/foundation/RecordsKeptApart.h"
#include "core/notes/NoteHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/HeldLock.h"
#include "tests/support/KilledMidLoop.h"

namespace tess {
namespace {
namespace note_history_client_test {

using testing::readAll;
using testing::TempFolder;
using testing::writeAll;

std::string hex32(int n) {
    std::string text = std::to_string(n);
    return std::string(32 - text.size(), '0') + text;
}

LocalNote note(int n, std::optional<std::string> title = std::nullopt) {
    LocalNote entry;
    entry.tokenId = hex32(n);
    entry.secret = std::string(32, 'f');
    entry.title = std::move(title);
    entry.maxViews = 1;
    entry.expiresAt = "2026-03-01 00:00:00";
    entry.createdAt = 800000000.5 + n;
    return entry;
}

std::vector<std::string> tokenIds(const std::vector<LocalNote>& notes) {
    std::vector<std::string> ids;
    for (const LocalNote& entry : notes) {
        ids.push_back(entry.tokenId);
    }
    return ids;
}

class NoteHistoryFileTest : public ::testing::Test {
protected:
    std::filesystem::path dataFolder() const { return temp.path() / "data"; }
    std::filesystem::path file() const { return dataFolder() / "tessarin_history.json"; }
    void saveAll(const std::vector<int>& numbers) {
        for (int n : numbers) {
            history.save(note(n), {});
        }
    }

    TempFolder temp;
    NoteHistoryClient history = NoteHistoryClient::live(dataFolder());
};

TEST_F(NoteHistoryFileTest, LoadWithoutFileIsEmptyAndCreatesNothing) {
    EXPECT_TRUE(history.load().empty());
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
    history.deleteAll({});
    EXPECT_TRUE(history.load().empty());
}

TEST_F(NoteHistoryFileTest, SaveOrdersNewFirstAndReplacesInPlace) {
    struct Case {
        const char* name;
        std::vector<int> before;
        LocalNote saved;
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {"first note", {}, note(1), {1}},
        {"new goes first", {1, 2, 3}, note(4), {4, 3, 2, 1}},
        {"same token keeps its place", {1, 2, 3, 4}, note(2, "renamed"), {4, 3, 2, 1}},
        {"newest stays first", {1, 2}, note(2, "again"), {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history.deleteAll({});
        saveAll(c.before);
        history.save(c.saved, {});
        const std::vector<LocalNote> loaded = history.load();
        std::vector<std::string> expected;
        for (int n : c.after) {
            expected.push_back(hex32(n));
        }
        EXPECT_EQ(tokenIds(loaded), expected);
        const auto stored = std::find_if(loaded.begin(), loaded.end(),
                                         [&](const LocalNote& e) { return e.tokenId == c.saved.tokenId; });
        ASSERT_NE(stored, loaded.end());
        EXPECT_EQ(*stored, c.saved);
    }
}

TEST_F(NoteHistoryFileTest, KeepsAtMostTwoHundredDroppingTheOldest) {
    std::vector<int> numbers(200);
    std::iota(numbers.begin(), numbers.end(), 1);
    saveAll(numbers);
    ASSERT_EQ(history.load().size(), 200u);

    history.save(note(201), {});
    const std::vector<LocalNote> loaded = history.load();
    ASSERT_EQ(loaded.size(), 200u);
    EXPECT_EQ(loaded.front().tokenId, hex32(201));
    EXPECT_EQ(loaded.back().tokenId, hex32(2));

    // A longer file written by someone else loads whole; the next save cuts it.
    nlohmann::json longer = nlohmann::json::array();
    for (int n = 1; n <= 205; ++n) {
        longer.push_back(note(n).toJson());
    }
    writeAll(file(), longer.dump());
    EXPECT_EQ(history.load().size(), 205u);
    history.save(note(1, "kept in place"), {});
    const std::vector<LocalNote> cut = history.load();
    ASSERT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut.front(), note(1, "kept in place"));
    EXPECT_EQ(cut.back().tokenId, hex32(200));
}

TEST_F(NoteHistoryFileTest, DeleteRemovesEveryMatchAndKeepsOrder) {
    nlohmann::json withDuplicates = nlohmann::json::array();
    for (int n : {1, 2, 3, 2, 4}) {
        withDuplicates.push_back(note(n).toJson());
    }
    writeAll(file(), withDuplicates.dump());
    history.delete_(hex32(2), {});
    EXPECT_EQ(tokenIds(history.load()), (std::vector<std::string>{hex32(1), hex32(3), hex32(4)}));

    history.delete_(hex32(99), {});
    EXPECT_EQ(history.load().size(), 3u);

    history.deleteAll({});
    EXPECT_FALSE(std::filesystem::exists(file()));
    history.delete_(hex32(1), {});  // with no file, writes an empty list
    EXPECT_EQ(readAll(file()), "[]");
}

TEST_F(NoteHistoryFileTest, UndecodableFileIsKeptAsideByTheNextChangeNeverOverwritten) {
    nlohmann::json valid = nlohmann::json::array({note(1).toJson(), note(2).toJson()});
    const std::vector<std::string> contents = {
        valid.dump() + "x",  // one stray byte
        "not json at all",
        R"({"tokenId":"x"})",
        R"([{"tokenId":"a","secret":"b","maxViews":1,"expiresAt":"2026-03-01 00:00:00"}])",  // no createdAt
        R"([{"tokenId":"a","secret":"b","maxViews":"1","expiresAt":"e","createdAt":1.5}])",
        "",
    };
    struct Change {
        const char* name;
        std::function<void(const NoteHistoryClient&)> run;
        std::optional<std::vector<std::string>> after;  // none: no file
    };
    const std::vector<Change> changes = {
        {"save", [](const NoteHistoryClient& h) { h.save(note(7), {}); }, std::vector<std::string>{hex32(7)}},
        {"delete", [](const NoteHistoryClient& h) { h.delete_(hex32(1), {}); }, std::vector<std::string>{}},
        {"delete all", [](const NoteHistoryClient& h) { h.deleteAll({}); }, std::nullopt},
    };
    std::set<std::string> keptFiles;
    for (const Change& change : changes) {
        for (const std::string& content : contents) {
            SCOPED_TRACE(std::string(change.name) + ": " + content);
            writeAll(file(), content);
            EXPECT_ANY_THROW(history.load());  // until a change keeps it aside
            EXPECT_TRUE(history.notices().empty());
            change.run(history);

            const std::vector<std::string> kept = history.notices().keptAside;
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(history.notices().keptAside, kept);  // looking uses nothing up
            EXPECT_EQ(readAll(kept[0]), content);  // byte for byte
            EXPECT_TRUE(keptFiles.insert(kept[0]).second) << "an earlier kept file was reused";
            history.markTold({kept, {}}, {});
            EXPECT_TRUE(history.notices().empty());  // told once
            if (change.after) {
                EXPECT_EQ(tokenIds(history.load()), *change.after);
            } else {
                EXPECT_FALSE(std::filesystem::exists(file()));
            }
        }
    }
    for (const std::string& kept : keptFiles) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
}

TEST_F(NoteHistoryFileTest, AWriterKilledMidSaveLeavesNoSecretAfterDeleteAll) {
    history.save(note(1), {});
    {
        NoteHistoryClient own = NoteHistoryClient::live(dataFolder());
        test::killMidLoop([&](int i) { own.save(note(i % 150), {}); });
    }
    if (HasFatalFailure()) return;
    // What a kill between creating and renaming the temporary file leaves behind.
    writeAll(dataFolder() / ".tessarin_history.json.tmp-Ab12Cd", "[" + note(3).toJson().dump() + "]");

    history.deleteAll({});
    const std::string secret = note(1).secret;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(readAll(entry.path()).find(secret), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(history.load().empty());
}

TEST_F(NoteHistoryFileTest, AnExistingWideDataFolderBecomesPrivate) {
    for (const auto& [name, run] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"save", [this] { history.save(note(1), {}); }},
             {"delete", [this] { history.delete_(hex32(1), {}); }},
             {"delete all", [this] { history.deleteAll({}); }},
         }) {
        SCOPED_TRACE(name);
        std::filesystem::create_directories(dataFolder());
        ASSERT_EQ(::chmod(dataFolder().c_str(), 0755), 0);
        EXPECT_NO_THROW(history.load());
        struct stat before {};
        ASSERT_EQ(::stat(dataFolder().c_str(), &before), 0);
        EXPECT_EQ(before.st_mode & 0777, 0755u);  // reading changes nothing
        run();
        struct stat after {};
        ASSERT_EQ(::stat(dataFolder().c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 0777, 0700u);
    }
}

TEST_F(NoteHistoryFileTest, FileIsPrivateAndAPlainJsonArray) {
    history.save(note(1), {});
    history.save(note(2, "Title"), {});
    struct stat fileStat {};
    struct stat folderStat {};
    ASSERT_EQ(::stat(file().c_str(), &fileStat), 0);
    ASSERT_EQ(::stat(dataFolder().c_str(), &folderStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0777, 0600);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700);

    const nlohmann::json json = nlohmann::json::parse(readAll(file()));
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["title"], "Title");
    EXPECT_FALSE(json[1].contains("title"));
    EXPECT_TRUE(json[1]["createdAt"].is_number());
}

TEST_F(NoteHistoryFileTest, ParallelSavesAndDeletesLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 12;
    history.save(note(9000), {});
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread uses its own client value: the lock belongs to the file, not the value.
            threads.emplace_back([this, t] {
                NoteHistoryClient own = NoteHistoryClient::live(dataFolder());
                for (int i = 0; i < kPerThread; ++i) {
                    own.save(note(t * 100 + i), {});
                    own.delete_(hex32(9000), {});
                }
            });
        }
    }
    const std::vector<LocalNote> loaded = history.load();
    const std::vector<std::string> ids = tokenIds(loaded);
    const std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(loaded.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(unique.size(), loaded.size());
    EXPECT_EQ(unique.count(hex32(9000)), 0u);
}

std::filesystem::perms permsOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    if (!std::filesystem::exists(folder)) return entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

// Another program holds the history's lock past a save's wait, or the quit stops the wait: the
// note's record is kept apart whole, listed at once, and brought into the file under the next lock.
TEST_F(NoteHistoryFileTest, ASaveThatCannotHaveTheLockKeepsTheRecordApartUntilTheNextLock) {
    struct Case {
        const char* name;
        bool quit;
        std::function<void(const NoteHistoryClient&)> nextLock;
        std::vector<std::string> listed;    // once the record is brought in
        std::vector<std::string> toTell;    // then
    };
    const std::vector<Case> cases = {
        {"past the wait, then told", false,
         [](const NoteHistoryClient& h) { h.markTold(h.notices(), {}); }, {hex32(5), hex32(1)}, {}},
        {"stopped by the quit, then told", true,
         [](const NoteHistoryClient& h) { h.markTold(h.notices(), {}); }, {hex32(5), hex32(1)}, {}},
        {"then the next save", true, [](const NoteHistoryClient& h) { h.save(note(6), {}); },
         {hex32(6), hex32(5), hex32(1)}, {hex32(5)}},
    };
    const std::filesystem::path apart = dataFolder() / NoteHistoryClient::kKeptApartFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history.deleteAll({});
        history.save(note(1), {});
        const std::string before = readAll(file());
        testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
        ASSERT_TRUE(holder.held());
        std::stop_source quit;
        if (c.quit) quit.request_stop();
        EXPECT_TRUE(testing::endsWithin(std::chrono::seconds(60), [&] { history.save(note(5), quit.get_token()); },
                                        [&] { holder.release(); }));

        EXPECT_EQ(readAll(file()), before);
        const std::vector<std::filesystem::path> records = entriesOf(apart);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(permsOf(apart), std::filesystem::perms::owner_all);
        EXPECT_EQ(permsOf(records[0]), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(LocalNote::fromJson(nlohmann::json::parse(readAll(records[0]))), note(5));
        EXPECT_EQ(tokenIds(history.load()), (std::vector<std::string>{hex32(5), hex32(1)}));
        EXPECT_EQ(history.notices().recovered, std::vector<std::string>{hex32(5)});

        holder.release();
        c.nextLock(history);
        EXPECT_TRUE(entriesOf(apart).empty());
        std::vector<std::string> inFile;
        for (const auto& entry : nlohmann::json::parse(readAll(file()))) inFile.push_back(entry.at("tokenId"));
        EXPECT_EQ(inFile, c.listed);
        EXPECT_EQ(tokenIds(history.load()), c.listed);
        EXPECT_EQ(history.notices().recovered, c.toTell);
    }
}

// Nothing but a save waits past its stop, and what is to be told stays while the lock is another's.
TEST_F(NoteHistoryFileTest, ChangesAndTellingStopWaitingForAHeldLockAtTheirStop) {
    history.save(note(1), {});
    testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
    ASSERT_TRUE(holder.held());
    std::stop_source quit;
    quit.request_stop();
    history.save(note(2), quit.get_token());  // kept apart: the lock is another's
    const NoteHistoryClient::Notices notices{{}, {hex32(2)}};
    ASSERT_EQ(history.notices(), notices);
    const std::vector<std::pair<const char*, std::function<void(std::stop_token)>>> calls = {
        {"delete", [this](std::stop_token stop) { history.delete_(hex32(1), stop); }},
        {"delete all", [this](std::stop_token stop) { history.deleteAll(stop); }},
        {"told", [&](std::stop_token stop) { history.markTold(notices, stop); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        std::stop_source stop;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop.request_stop();
        });
        bool threw = false;
        EXPECT_TRUE(testing::endsWithin(
            std::chrono::seconds(60),
            [&] {
                try {
                    call(stop.get_token());
                } catch (const std::system_error&) {
                    threw = true;
                }
            },
            [&] { holder.release(); }));
        EXPECT_TRUE(threw);
    }
    EXPECT_EQ(history.notices(), notices);
    EXPECT_EQ(tokenIds(history.load()), (std::vector<std::string>{hex32(2), hex32(1)}));
}

TEST_F(NoteHistoryFileTest, ARecordKeptApartGoesWithItsNote) {
    const std::vector<std::pair<const char*, std::function<void(const NoteHistoryClient&)>>> deletes = {
        {"delete", [](const NoteHistoryClient& h) { h.delete_(hex32(2), {}); }},
        {"delete all", [](const NoteHistoryClient& h) { h.deleteAll({}); }},
    };
    for (const auto& [name, remove] : deletes) {
        SCOPED_TRACE(name);
        history.save(note(1), {});
        {
            testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
            ASSERT_TRUE(holder.held());
            std::stop_source quit;
            quit.request_stop();
            history.save(note(2), quit.get_token());
        }
        remove(history);
        EXPECT_EQ(tokenIds(history.load()).size(), std::string(name) == "delete" ? 1u : 0u);
        EXPECT_TRUE(entriesOf(dataFolder() / NoteHistoryClient::kKeptApartFolder).empty());
        EXPECT_TRUE(history.notices().empty());
        history.deleteAll({});
    }
}

// Whatever lies where records are kept apart, a save lands and a load lists: a stray entry in the
// folder's place, or a record that cannot be read, is set aside and told once; a killed writer's
// copy goes; and a save that cannot have the lock can still keep its record apart afterwards.
TEST_F(NoteHistoryFileTest, WhatLiesWhereRecordsAreKeptApartNeverStopsASaveOrALoad) {
    const std::filesystem::path apart = dataFolder() / NoteHistoryClient::kKeptApartFolder;
    const struct {
        const char* name;
        std::function<void()> lay;
        std::size_t told;   // paths set aside
    } cases[] = {
        {"a plain file named as the folder", [&] { writeAll(apart, "stray"); }, 1},
        {"a link to a folder that is gone",
         [&] { std::filesystem::create_directory_symlink(temp.path() / "gone", apart); }, 1},
        {"a record that does not decode", [&] { writeAll(apart / "n-1.json", "{\"tokenId\":"); }, 1},
        {"an empty record", [&] { writeAll(apart / "n-1.json", ""); }, 0},
        {"a record of 1 MiB, though it decodes",
         [&] { writeAll(apart / "n-1.json", note(9).toJson().dump() + std::string(1 << 20, ' ')); }, 1},
        {"a copy a killed writer left",
         [&] {
             writeAll(apart / ".n-1.json.tmp-a1B2c3", note(9).toJson().dump());
             std::filesystem::last_write_time(apart / ".n-1.json.tmp-a1B2c3",
                                              std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataFolder());
        std::filesystem::create_directories(dataFolder());
        c.lay();
        EXPECT_NO_THROW(history.save(note(1), {}));
        EXPECT_EQ(tokenIds(history.load()), std::vector<std::string>{hex32(1)});
        const NoteHistoryClient::Notices notices = history.notices();
        EXPECT_EQ(notices.recordsKeptAside.size(), c.told);
        EXPECT_TRUE(notices.recovered.empty());
        for (const auto& path : entriesOf(apart)) {
            EXPECT_FALSE(path.filename().string().starts_with('.')) << path;   // no copy of a secret left
        }
        history.markTold(notices, {});
        EXPECT_TRUE(history.notices().empty());   // told once

        testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
        ASSERT_TRUE(holder.held());
        std::stop_source quit;
        quit.request_stop();
        EXPECT_NO_THROW(history.save(note(2), quit.get_token()));
        EXPECT_EQ(tokenIds(history.load()), (std::vector<std::string>{hex32(2), hex32(1)}));
    }
}

// The history's delete waits for another program's lock, holding this program's turn: a save
// beside it still keeps its bound, and keeps its record apart.
TEST_F(NoteHistoryFileTest, ASaveKeepsItsBoundBesideADeleteWaitingForAnotherProgramsLock) {
    history.save(note(1), {});
    testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
    ASSERT_TRUE(holder.held());
    std::stop_source stopDelete;
    std::jthread deleter([&] {
        try {
            history.delete_(hex32(1), stopDelete.get_token());
        } catch (const std::system_error&) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the delete has the turn by now
    EXPECT_TRUE(testing::endsWithin(std::chrono::seconds(30), [&] { history.save(note(2), {}); },
                                    [&] { holder.release(); }));
    EXPECT_EQ(entriesOf(dataFolder() / NoteHistoryClient::kKeptApartFolder).size(), 1u);
    stopDelete.request_stop();
    deleter.join();
    holder.release();
    EXPECT_EQ(tokenIds(history.load()), (std::vector<std::string>{hex32(2), hex32(1)}));
}

// More records kept apart than the list holds: the count told is the count brought in, and the
// records the cap left out are set aside and told, never removed.
TEST_F(NoteHistoryFileTest, RecordsPastTheCapAreToldAsTheyAreAndNeverRemoved) {
    constexpr int kKept = 210;
    const RecordsKeptApart apart(dataFolder() / NoteHistoryClient::kKeptApartFolder);
    for (int n = 1; n <= kKept; ++n) apart.keep(note(n).tokenId, note(n).toJson().dump());
    const NoteHistoryClient::Notices notices = history.notices();
    EXPECT_EQ(notices.recovered.size(), NoteHistoryClient::kMaxEntries);
    history.markTold(notices, {});

    std::set<std::string> everywhere;
    for (const LocalNote& listed : history.load()) everywhere.insert(listed.tokenId);
    EXPECT_EQ(everywhere.size(), NoteHistoryClient::kMaxEntries);
    EXPECT_TRUE(everywhere.contains(hex32(kKept)));
    const NoteHistoryClient::Notices later = history.notices();
    EXPECT_TRUE(later.recovered.empty());
    EXPECT_EQ(later.recordsKeptAside.size(), kKept - NoteHistoryClient::kMaxEntries);
    for (const std::string& path : later.recordsKeptAside) {
        everywhere.insert(LocalNote::fromJson(nlohmann::json::parse(readAll(path))).tokenId);
    }
    EXPECT_EQ(everywhere.size(), static_cast<std::size_t>(kKept));
}

TEST(NoteHistoryMock, KeepsNothingAndNeverFails) {
    const NoteHistoryClient mock = NoteHistoryClient::testValue();
    mock.save(note(1), {});
    mock.delete_(hex32(1), {});
    mock.deleteAll({});
    EXPECT_TRUE(mock.load().empty());
    EXPECT_TRUE(mock.notices().empty());
    mock.markTold({{"a"}, {"b"}}, {});
}

}  // namespace note_history_client_test
}  // namespace
}  // namespace tess
