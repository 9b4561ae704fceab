#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/foundation/NumberText.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/HeldLock.h"
#include "tests/support/KilledMidLoop.h"

namespace tess {
namespace {
namespace stream_history_client_test {

using testing::TempFolder;

LocalStream entry(int n, std::optional<std::string> title = std::nullopt) {
    std::string id = formatInteger(n);
    id = std::string(32 - id.size(), '0') + id;
    return LocalStream{id, std::string(32, 'f'), std::move(title), "2026-01-01 00:00:00", "2026-01-01T00:00:00Z"};
}

std::vector<std::string> idsOf(const std::vector<LocalStream>& streams) {
    std::vector<std::string> ids;
    for (const auto& s : streams) ids.push_back(s.tokenId.substr(26));
    return ids;
}

class StreamHistory : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "Tessarin" / "stream_history.json"; }
    void fill(int count) {
        std::string json = "[";
        for (int i = 1; i <= count; ++i) json += (i > 1 ? "," : "") + entry(i).toJson().dump();
        testing::writeAll(file(), json + "]");
    }
    // Everything beside the list that holds its bytes: what was kept aside.
    std::set<std::filesystem::path> keptAside() const {
        std::set<std::filesystem::path> kept;
        for (const auto& f : std::filesystem::directory_iterator(file().parent_path())) {
            if (f.path().filename().string().starts_with("stream_history.json.unreadable")) kept.insert(f.path());
        }
        return kept;
    }
    TempFolder folder;
    StreamHistoryClient client = StreamHistoryClient::live(folder.path());
};

TEST_F(StreamHistory, SaveKeepsTheNewestHundred) {
    const struct {
        int onFile;
        int saved;
        std::size_t count;
        std::string first, second, last;
    } cases[] = {
        {0, 1, 1, "000001", "", "000001"},
        {3, 2, 3, "000002", "000001", "000003"},      // same id: moved to the head
        {99, 500, 100, "000500", "000001", "000099"},
        {100, 500, 100, "000500", "000001", "000099"},
        {150, 500, 100, "000500", "000001", "000099"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder.path() / "Tessarin");
        if (c.onFile > 0) fill(c.onFile);
        EXPECT_EQ(client.load().size(), static_cast<std::size_t>(c.onFile));  // returned whole
        client.save(entry(c.saved, "new title"), {});
        const auto ids = idsOf(client.load());
        ASSERT_EQ(ids.size(), c.count) << c.onFile;
        EXPECT_EQ(ids.front(), c.first);
        if (!c.second.empty()) {
            EXPECT_EQ(ids[1], c.second);
        }
        EXPECT_EQ(ids.back(), c.last);
        EXPECT_EQ(client.load().front().title, "new title");
    }
}

TEST_F(StreamHistory, AnUnreadableFileIsKeptAsideByTheNextChangeNeverOverwritten) {
    const std::string valid = "[" + entry(1).toJson().dump() + "," + entry(2).toJson().dump() + "]";
    const std::vector<std::string> contents = {
        valid + "x",                                            // one stray byte
        R"([{"tokenId":"a","secret":"b","expiresAt":"c"}])",   // no createdAt
        R"({"tokenId":"a"})",
        "",
    };
    const struct {
        const char* name;
        std::function<void(const StreamHistoryClient&)> run;
        std::vector<std::string> after;
    } changes[] = {
        {"save", [](const StreamHistoryClient& h) { h.save(entry(7), {}); }, {"000007"}},
        {"delete", [](const StreamHistoryClient& h) { h.delete_(entry(1).tokenId, {}); }, {}},
        {"delete all", [](const StreamHistoryClient& h) { h.deleteAll({}); }, {}},
    };
    std::set<std::filesystem::path> keptFiles;
    for (const auto& change : changes) {
        for (const std::string& content : contents) {
            SCOPED_TRACE(std::string(change.name) + ": " + content);
            testing::writeAll(file(), content);
            EXPECT_TRUE(client.load().empty());
            EXPECT_EQ(testing::readAll(file()), content);  // load leaves it alone
            const std::set<std::filesystem::path> before = keptAside();
            change.run(client);
            const std::set<std::filesystem::path> after = keptAside();
            ASSERT_EQ(after.size(), before.size() + 1);
            for (const auto& kept : after) {
                if (before.count(kept)) continue;
                EXPECT_EQ(testing::readAll(kept), content);  // byte for byte
                keptFiles.insert(kept);
            }
            EXPECT_EQ(idsOf(client.load()), change.after);
        }
    }
    EXPECT_EQ(keptFiles.size(), std::size(changes) * contents.size());  // none reused
}

TEST_F(StreamHistory, AFileThatCannotBeReadAtAllIsKeptAsideToo) {
    std::filesystem::create_directories(file() / "inside");  // not a regular file
    EXPECT_TRUE(client.load().empty());
    client.save(entry(1), {});
    EXPECT_EQ(idsOf(client.load()), std::vector<std::string>{"000001"});
    const std::set<std::filesystem::path> kept = keptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(*kept.begin() / "inside"));
}

TEST_F(StreamHistory, AWriterKilledMidSaveLeavesNoSecretAfterDeleteAll) {
    client.save(entry(1, "only copy"), {});
    {
        StreamHistoryClient own = StreamHistoryClient::live(folder.path());
        test::killMidLoop([&](int i) { own.save(entry(i % 120), {}); });
    }
    if (HasFatalFailure()) return;
    // What a kill between creating and renaming the temporary file leaves behind.
    testing::writeAll(file().parent_path() / ".stream_history.json.tmp-Ab12Cd", "[" + entry(3).toJson().dump() + "]");

    client.deleteAll({});
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!f.is_regular_file()) continue;
        EXPECT_EQ(testing::readAll(f.path()).find(entry(1).secret), std::string::npos) << f.path();
    }
    EXPECT_TRUE(client.load().empty());
}

TEST_F(StreamHistory, AnExistingWideFolderBecomesPrivate) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"save", [this] { client.save(entry(1), {}); }},
        {"delete", [this] { client.delete_(entry(1).tokenId, {}); }},
        {"delete all", [this] { client.deleteAll({}); }},
    };
    for (const auto& [name, run] : changes) {
        SCOPED_TRACE(name);
        std::filesystem::create_directories(file().parent_path());
        ASSERT_EQ(::chmod(file().parent_path().c_str(), 0755), 0);
        client.load();
        struct stat info {};
        ASSERT_EQ(::stat(file().parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0755u);  // reading changes nothing
        run();
        ASSERT_EQ(::stat(file().parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(StreamHistory, DeleteAllLeavesAnEmptyListAndModesArePrivate) {
    client.delete_("nothing", {});
    EXPECT_EQ(testing::readAll(file()), "[]");
    client.save(entry(1), {});
    client.deleteAll({});
    EXPECT_EQ(testing::readAll(file()), "[]");
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(StreamHistory, ParallelSavesLoseNothing) {
    std::vector<std::thread> threads;
    for (int i = 1; i <= 20; ++i) threads.emplace_back([this, i] { client.save(entry(i), {}); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(client.load().size(), 20u);
}

// Another program holds the list's lock past a save's wait, or the quit stops the wait: the
// stream's record is kept apart whole, listed at once, and brought in by the next change.
TEST_F(StreamHistory, ASaveThatCannotHaveTheLockKeepsTheRecordApartUntilTheNextChange) {
    const std::filesystem::path apart = file().parent_path() / StreamHistoryClient::kKeptApartFolder;
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "stopped by the quit" : "past the wait");
        client.deleteAll({});
        client.save(entry(1), {});
        const std::string before = testing::readAll(file());
        {
            testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
            ASSERT_TRUE(holder.held());
            std::stop_source stop;
            if (quit) stop.request_stop();
            EXPECT_TRUE(testing::endsWithin(std::chrono::seconds(60), [&] { client.save(entry(2), stop.get_token()); },
                                            [&] { holder.release(); }));
            EXPECT_EQ(testing::readAll(file()), before);
            std::vector<std::filesystem::path> records;
            for (const auto& f : std::filesystem::directory_iterator(apart)) records.push_back(f.path());
            ASSERT_EQ(records.size(), 1u);
            struct stat info {};
            ASSERT_EQ(::stat(apart.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            ASSERT_EQ(::stat(records[0].c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(idsOf(client.load()), (std::vector<std::string>{"000002", "000001"}));

            // A delete waits for the lock no longer than its stop, and changes nothing.
            std::stop_source deleteStop;
            std::jthread stopper([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                deleteStop.request_stop();
            });
            EXPECT_TRUE(testing::endsWithin(
                std::chrono::seconds(60),
                [&] { EXPECT_THROW(client.delete_(entry(1).tokenId, deleteStop.get_token()), std::system_error); },
                [&] { holder.release(); }));
        }
        client.save(entry(3), {});
        EXPECT_TRUE(std::filesystem::is_empty(apart));
        EXPECT_EQ(idsOf(client.load()), (std::vector<std::string>{"000003", "000002", "000001"}));
        EXPECT_NE(testing::readAll(file()).find(entry(2).secret), std::string::npos);
    }
}

// Whatever lies where records are kept apart, a save lands and a load lists, and a save that cannot
// have the lock can still keep its record apart afterwards; what cannot be read is set aside,
// never removed, and a killed writer's copy goes.
TEST_F(StreamHistory, WhatLiesWhereRecordsAreKeptApartNeverStopsASaveOrALoad) {
    const std::filesystem::path apart = file().parent_path() / StreamHistoryClient::kKeptApartFolder;
    const struct {
        const char* name;
        std::function<void()> lay;
        std::filesystem::path kept;   // set aside, byte for byte
    } cases[] = {
        {"a plain file named as the folder", [&] { testing::writeAll(apart, "stray"); },
         apart.string() + ".unreadable"},
        {"a record that does not decode", [&] { testing::writeAll(apart / "s-1.json", "[1,"); },
         apart / "s-1.json.unreadable"},
        {"a copy a killed writer left",
         [&] {
             testing::writeAll(apart / ".s-1.json.tmp-a1B2c3", entry(9).toJson().dump());
             std::filesystem::last_write_time(apart / ".s-1.json.tmp-a1B2c3",
                                              std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() / "Tessarin");
        c.lay();
        EXPECT_NO_THROW(client.save(entry(1), {}));
        EXPECT_EQ(idsOf(client.load()), std::vector<std::string>{"000001"});
        EXPECT_TRUE(c.kept.empty() || std::filesystem::exists(c.kept)) << c.kept;
        std::error_code none;
        for (std::filesystem::directory_iterator f(apart, none); !none && f != std::filesystem::directory_iterator();
             f.increment(none)) {
            EXPECT_FALSE(f->path().filename().string().starts_with('.')) << f->path();
        }
        testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
        ASSERT_TRUE(holder.held());
        std::stop_source quit;
        quit.request_stop();
        EXPECT_NO_THROW(client.save(entry(2), quit.get_token()));
        EXPECT_EQ(idsOf(client.load()), (std::vector<std::string>{"000002", "000001"}));
    }
}

// The history's delete waits for another program's lock, holding this program's turn: a save
// beside it still keeps its bound, and keeps its record apart.
TEST_F(StreamHistory, ASaveKeepsItsBoundBesideADeleteWaitingForAnotherProgramsLock) {
    client.save(entry(1), {});
    testing::HeldLock holder(std::filesystem::path(file().string() + ".lock"));
    ASSERT_TRUE(holder.held());
    std::stop_source stopDelete;
    std::jthread deleter([&] {
        try {
            client.deleteAll(stopDelete.get_token());
        } catch (const std::system_error&) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the delete has the turn by now
    EXPECT_TRUE(testing::endsWithin(std::chrono::seconds(30), [&] { client.save(entry(2), {}); },
                                    [&] { holder.release(); }));
    stopDelete.request_stop();
    deleter.join();
    holder.release();
    EXPECT_EQ(idsOf(client.load()), (std::vector<std::string>{"000002", "000001"}));
}

TEST_F(StreamHistory, AStreamWithoutTitleIsWrittenWithoutTheKey) {
    client.save(entry(1), {});
    EXPECT_EQ(testing::readAll(file()).find("title"), std::string::npos);
    EXPECT_EQ(client.load(), std::vector<LocalStream>{entry(1)});
}

}  // namespace stream_history_client_test
}  // namespace
}  // namespace tess
