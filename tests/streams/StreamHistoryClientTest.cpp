#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/foundation/NumberText.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/notes/TempFolder.h"

namespace tess {
namespace {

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
        client.save(entry(c.saved, "new title"));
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

TEST_F(StreamHistory, AnUnreadableFileIsKeptAsideNeverOverwritten) {
    const std::string bad = R"([{"tokenId":"a","secret":"b","expiresAt":"c"}])";  // no createdAt
    const std::vector<std::function<void()>> writes = {
        [&] { client.save(entry(1)); },
        [&] { client.delete_(entry(1).tokenId); },
        [&] { client.deleteAll(); },
    };
    for (const auto& write : writes) {
        std::filesystem::remove_all(folder.path() / "Tessarin");
        testing::writeAll(file(), bad);
        EXPECT_TRUE(client.load().empty());
        EXPECT_EQ(testing::readAll(file()), bad);  // load leaves it alone
        write();
        std::vector<std::string> kept;
        for (const auto& f : std::filesystem::directory_iterator(file().parent_path())) {
            if (f.path() != file() && f.path().extension() != ".lock" && testing::readAll(f.path()) == bad) {
                kept.push_back(f.path().string());
            }
        }
        EXPECT_EQ(kept.size(), 1u);
        EXPECT_LE(client.load().size(), 1u);
    }
}

TEST_F(StreamHistory, DeleteAllLeavesAnEmptyListAndModesArePrivate) {
    client.delete_("nothing");
    EXPECT_EQ(testing::readAll(file()), "[]");
    client.save(entry(1));
    client.deleteAll();
    EXPECT_EQ(testing::readAll(file()), "[]");
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(StreamHistory, ParallelSavesLoseNothing) {
    std::vector<std::thread> threads;
    for (int i = 1; i <= 20; ++i) threads.emplace_back([this, i] { client.save(entry(i)); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(client.load().size(), 20u);
}

TEST_F(StreamHistory, AStreamWithoutTitleIsWrittenWithoutTheKey) {
    client.save(entry(1));
    EXPECT_EQ(testing::readAll(file()).find("title"), std::string::npos);
    EXPECT_EQ(client.load(), std::vector<LocalStream>{entry(1)});
}

}  // namespace
}  // namespace tess
