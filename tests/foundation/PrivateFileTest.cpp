#include "core/foundation/PrivateFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <stop_token>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/HeldLock.h"

namespace tess {
namespace fs = std::filesystem;
namespace {
namespace private_file_test {

class PrivateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tess-private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }

    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(PrivateFileTest, CreatesPrivateFoldersAndFileWhateverTheUmask) {
    const mode_t savedMask = ::umask(0);
    const fs::path file = root_ / "a" / "b" / "history.json";
    PrivateFile(file).write("secret");
    ::umask(savedMask);

    EXPECT_EQ(modeOf(root_ / "a"), 0700u);
    EXPECT_EQ(modeOf(root_ / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(PrivateFile(file).read(), "secret");
}

TEST_F(PrivateFileTest, ProtectMakesAMissingFileEmptyAndTightensAnOpenOneKeepingItsContent) {
    const mode_t savedMask = ::umask(022);
    const fs::path fresh = root_ / "config" / "tessarin.conf";
    PrivateFile(fresh).protect();
    std::ofstream(root_ / "open.ini") << "[General]\ncredits=15\n";
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    PrivateFile(root_ / "open.ini").protect();
    ::umask(savedMask);

    EXPECT_EQ(modeOf(root_ / "config"), 0700u);
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_EQ(PrivateFile(fresh).read(), "");
    EXPECT_EQ(modeOf(root_), 0700u) << "the file's own folder is tightened";
    EXPECT_EQ(modeOf(root_ / "open.ini"), 0600u);
    EXPECT_EQ(PrivateFile(root_ / "open.ini").read(), "[General]\ncredits=15\n");

    fs::create_directory(root_ / "folder.ini");
    EXPECT_THROW(PrivateFile(root_ / "folder.ini").protect(), std::system_error);
}

TEST_F(PrivateFileTest, ReadsNothingForAMissingFileAndReplacesContentWholly) {
    PrivateFile file(root_ / "history.json");
    EXPECT_EQ(file.read(), std::nullopt);

    file.write("first, longer content");
    file.write("second");
    EXPECT_EQ(file.read(), "second");
    file.write("");
    EXPECT_EQ(file.read(), "");
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{"history.json"}); // no temporary file left

    file.remove();
    EXPECT_EQ(file.read(), std::nullopt);
    EXPECT_NO_THROW(file.remove());
}

TEST_F(PrivateFileTest, OtherReadFailuresThrowInsteadOfLookingEmpty) {
    fs::create_directory(root_ / "history.json");
    EXPECT_THROW(PrivateFile(root_ / "history.json").read(), std::system_error);
}

TEST_F(PrivateFileTest, WriteUnderAFileThrows) {
    std::ofstream(root_ / "plain") << "x";
    EXPECT_THROW(PrivateFile(root_ / "plain" / "history.json").write("new"), std::system_error);
}

TEST_F(PrivateFileTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    PrivateFile file(root_ / "history.json");
    EXPECT_EQ(file.keepAside(), std::nullopt);

    file.write("broken one");
    const auto first = file.keepAside();
    file.write("broken two");
    const auto second = file.keepAside();

    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(file.read(), std::nullopt);
    EXPECT_EQ(PrivateFile(*first).read(), "broken one");
    EXPECT_EQ(PrivateFile(*second).read(), "broken two");
    EXPECT_EQ(modeOf(*first), 0600u);
}

// Decodes content that starts with "ok:"; anything else is rejected.
std::string decodeOk(const std::optional<std::string>& content) {
    if (!content) return "<none>";
    if (!content->starts_with("ok:")) throw std::runtime_error("not ok");
    return content->substr(3);
}

TEST_F(PrivateFileTest, ContentThatDoesNotDecodeIsKeptAsideExactlyAndReportedOnce) {
    PrivateFile file(root_ / "history.json");
    EXPECT_EQ(file.withLock([&] { return file.readOrKeepAside(decodeOk); }), "<none>");
    file.write("ok:fine");
    EXPECT_EQ(file.withLock([&] { return file.readOrKeepAside(decodeOk); }), "fine");
    EXPECT_TRUE(file.keptAside().empty());

    const std::string first("ok:\0stray", 9);
    const std::string second = "[\"\xff\"]";
    std::vector<fs::path> kept;
    for (const std::string& bad : {first, std::string("not ok at all"), second}) {
        file.write(bad.starts_with("ok:") ? "broken" + bad : bad);
        EXPECT_EQ(file.withLock([&] { return file.readOrKeepAside(decodeOk); }), "<none>");
        EXPECT_EQ(file.read(), std::nullopt);
    }
    kept = file.keptAside();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(file.keptAside(), kept); // looking uses nothing up
    EXPECT_EQ(PrivateFile(kept[0]).read(), "broken" + first);
    EXPECT_EQ(PrivateFile(kept[1]).read(), "not ok at all");
    EXPECT_EQ(PrivateFile(kept[2]).read(), second);
    file.withLock([&] { file.forgetKeptAside({kept[0], kept[2]}); });
    EXPECT_EQ(file.keptAside(), std::vector<fs::path>{kept[1]}); // what was not told stays
    file.withLock([&] { file.forgetKeptAside({kept[1]}); });
    EXPECT_TRUE(file.keptAside().empty()); // told once
}

TEST_F(PrivateFileTest, StaleTemporariesOfThisFileAreRemovedAndNothingElse) {
    PrivateFile file(root_ / "history.json");
    file.write("current");
    for (const char* name : {".history.json.tmp-a1B2c3", ".history.json.tmp-zzzzzz", ".history.json.tmp-abc",
                             ".other.json.tmp-a1B2c3", "history.json.tmp-a1B2c3"}) {
        std::ofstream(root_ / name) << "secret";
    }
    file.withLock([&] { file.removeStaleTemporaries(); });
    EXPECT_EQ(namesIn(root_), (std::vector<std::string>{".history.json.tmp-abc", ".other.json.tmp-a1B2c3",
                                                         "history.json", "history.json.lock",
                                                         "history.json.tmp-a1B2c3"}));
    EXPECT_NO_THROW(PrivateFile(root_ / "missing" / "x").removeStaleTemporaries());
}

TEST_F(PrivateFileTest, OwnFolderIsTightenedButNotAParentOrASharedFolder) {
    struct Row {
        const char* name;
        mode_t before;
        mode_t after;
    };
    const Row rows[] = {
        {"wide", 0755, 0700},
        {"group", 0770, 0700},
        {"already private", 0700, 0700},
        {"sticky shared", 01777, 01777},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path parent = root_ / row.name;
        const fs::path folder = parent / "data";
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(parent.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.before), 0);
        PrivateFile(folder / "history.json").write("x");
        EXPECT_EQ(modeOf(folder), row.after);
        EXPECT_EQ(modeOf(parent), 0755u);
        ASSERT_EQ(::chmod(folder.c_str(), row.before), 0);
        PrivateFile(folder / "other.json").withLock([] {});
        EXPECT_EQ(modeOf(folder), row.after);
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

TEST_F(PrivateFileTest, LockedReadModifyWriteLosesNoEntryAcrossThreads) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    fs::create_directory(root_ / "d");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Different spellings of one path must share one lock.
            PrivateFile file(t % 2 == 0 ? root_ / "d" / "log" : root_ / "d" / "." / ".." / "d" / "log");
            for (int i = 0; i < kRounds; ++i) {
                file.withLock([&] {
                    const std::string old = file.read().value_or("");
                    std::this_thread::yield();
                    file.write(old + std::to_string(t) + ":" + std::to_string(i) + "\n");
                });
            }
        });
    }
    for (auto& th : threads) th.join();

    auto lines = linesOf(PrivateFile(root_ / "d" / "log").read().value_or(""));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines.size(), std::size_t{kThreads * kRounds});
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
}

TEST_F(PrivateFileTest, LockedReadModifyWriteLosesNoEntryAcrossProcesses) {
    constexpr int kRounds = 100;
    const fs::path path = root_ / "counter";
    PrivateFile(path).write("0");
    const auto increment = [&] {
        PrivateFile file(path);
        for (int i = 0; i < kRounds; ++i) {
            file.withLock([&] {
                const int value = std::stoi(file.read().value_or("0"));
                file.write(std::to_string(value + 1));
            });
        }
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            increment();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    increment();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(PrivateFile(path).read(), std::to_string(2 * kRounds));
}

TEST_F(PrivateFileTest, WithLockPassesResultsAndExceptionsThrough) {
    PrivateFile file(root_ / "x");
    EXPECT_EQ(file.withLock([] { return 42; }), 42);
    EXPECT_THROW(file.withLock([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(file.withLock([] { return 7; }), 7); // the lock was released by the throw
}


// Another program holding the lock for as long as it likes: a bounded wait gives up, tries in
// steps without waiting in the kernel, runs nothing, and takes the lock once it is free again.
TEST_F(PrivateFileTest, ABoundedLockGivesUpWhileAnotherProcessHoldsIt) {
    const fs::path path = root_ / "tessarin.conf";
    PrivateFile(path).write("old");
    testing::HeldLock holder(root_ / "tessarin.conf.lock");
    ASSERT_TRUE(holder.held());
    auto attempts = std::make_shared<std::atomic<int>>(0);
    auto waited = std::make_shared<std::atomic<bool>>(false);
    FileSystemCalls calls;
    calls.lock = [real = calls.lock, attempts, waited](int fd, int operation) {
        ++*attempts;
        if ((operation & LOCK_NB) == 0) *waited = true;
        return real(fd, operation);
    };
    const PrivateFile file(path, calls);
    bool ran = false;
    int error = 0;
    std::string message;
    EXPECT_TRUE(testing::endsWithin(
        std::chrono::seconds(60),
        [&] {
            try {
                file.withLockWithin(PrivateFile::kLockWait, {}, [&] {
                    ran = true;
                    file.write("new");
                });
            } catch (const std::system_error& e) {
                error = e.code().value();
                message = e.what();
            }
        },
        [&] { holder.release(); }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_NE(message.find("another program holds the lock"), std::string::npos) << message;
    EXPECT_GE(attempts->load(), 2) << "tried again in steps";
    EXPECT_FALSE(waited->load()) << "never waits in the kernel";
    EXPECT_EQ(file.read(), "old");

    holder.release();
    file.withLockWithin(PrivateFile::kLockWait, {}, [&] { file.write("new"); });
    EXPECT_EQ(file.read(), "new");
}

// A quit that has begun ends the wait at the next step.
TEST_F(PrivateFileTest, ABoundedLockStopsWaitingOnceItsStopIsAsked) {
    const fs::path path = root_ / "tessarin.conf";
    testing::HeldLock holder(root_ / "tessarin.conf.lock");
    ASSERT_TRUE(holder.held());
    auto attempts = std::make_shared<int>(0);
    FileSystemCalls calls;
    calls.lock = [real = calls.lock, attempts](int fd, int operation) {
        ++*attempts;
        return real(fd, operation);
    };
    std::stop_source quit;
    quit.request_stop();
    std::string message;
    try {
        PrivateFile(path, calls).withLockWithin(std::chrono::hours(1), quit.get_token(), [] {});
        ADD_FAILURE() << "ran while another program holds the lock";
    } catch (const std::system_error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("the quit ended the wait"), std::string::npos) << message;
    EXPECT_EQ(*attempts, 1);
}

// The program's own writers of one file, on threads of one process, take turns: none is ever
// refused for another, however long each one's write takes (a slow disk's syncs add up past the
// limit for the last in line), and none is lost.
TEST_F(PrivateFileTest, TheProcesssOwnWritersTakeTurnsAndAreNeverRefused) {
    struct Row {
        const char* name;
        std::chrono::milliseconds sync;
        int writesEach;
    };
    const Row rows[] = {
        {"slow syncs", std::chrono::milliseconds(300), 2},
        {"many writes", std::chrono::milliseconds(0), 100},
    };
    constexpr int kWriters = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = root_ / (std::string(row.name) + ".conf");
        FileSystemCalls calls;
        calls.sync = [real = calls.sync, pause = row.sync](int fd) {
            std::this_thread::sleep_for(pause);
            return real(fd);
        };
        const PrivateFile file(path, calls);
        std::atomic<int> refused{0};
        std::vector<std::thread> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            writers.emplace_back([&] {
                for (int n = 0; n < row.writesEach; ++n) {
                    try {
                        file.withLockWithin(PrivateFile::kLockWait, {},
                                            [&] { file.write(file.read().value_or("") + "w\n"); });
                    } catch (const std::system_error&) {
                        ++refused;
                    }
                }
            });
        }
        for (std::thread& writer : writers) writer.join();
        EXPECT_EQ(refused.load(), 0);
        const std::string content = file.read().value_or("");
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), kWriters * row.writesEach) << "none lost";
    }
}

// A writer of this process holding the lock for long: a wait that can be stopped ends at its stop,
// with or without a limit, and runs nothing.
TEST_F(PrivateFileTest, AStoppableWaitForAWriterOfThisProcessEndsAtItsStop) {
    const fs::path path = root_ / "history.json";
    std::promise<void> heldPromise;
    std::promise<void> letGo;
    std::shared_future<void> letGoFuture = letGo.get_future().share();
    std::thread holder([&, letGoFuture] {
        PrivateFile(path).withLock([&] {
            heldPromise.set_value();
            letGoFuture.wait();
        });
    });
    heldPromise.get_future().wait();
    bool released = false;
    const auto release = [&] {
        if (!released) letGo.set_value();
        released = true;
    };
    for (const std::optional<std::chrono::milliseconds> limit :
         {std::optional<std::chrono::milliseconds>(std::chrono::hours(1)), std::optional<std::chrono::milliseconds>()}) {
        SCOPED_TRACE(limit ? "bounded" : "unbounded");
        std::stop_source quit;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            quit.request_stop();
        });
        bool ran = false;
        int error = 0;
        EXPECT_TRUE(testing::endsWithin(
            std::chrono::seconds(60),
            [&] {
                try {
                    const PrivateFile file(path);
                    if (limit) file.withLockWithin(*limit, quit.get_token(), [&] { ran = true; });
                    else file.withLockUnlessStopped(quit.get_token(), [&] { ran = true; });
                } catch (const std::system_error& e) {
                    error = e.code().value();
                }
            },
            release));
        stopper.join();
        EXPECT_FALSE(ran);
        EXPECT_EQ(error, EWOULDBLOCK);
    }
    release();
    holder.join();
    bool ran = false;
    PrivateFile(path).withLockUnlessStopped(std::stop_source().get_token(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A FIFO where the file should be is refused at once: opening one to read would
// wait for a writer, and reading it for data. It is never replaced either.
TEST_F(PrivateFileTest, ANonRegularFileIsRefusedAtOnceAndLeftAsItIs) {
    const fs::path fifo = root_ / "tessarin.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = root_ / "linked.conf";
    fs::create_symlink(fifo, link);
    for (const fs::path& path : {fifo, link}) {
        SCOPED_TRACE(path);
        const PrivateFile file(path);
        int refusals = 0;
        const auto refused = [&](const std::function<void()>& use) {
            try {
                use();
            } catch (const std::system_error&) {
                ++refusals;   // not a regular file, or (to write into) a FIFO nobody reads
            }
        };
        EXPECT_TRUE(testing::endsWithin(
            std::chrono::seconds(60),
            [&] {
                refused([&] { file.read(); });
                refused([&] { file.protect(); });
                refused([&] { file.write("new"); });
            },
            [&] {
                // A writer that comes and goes ends a reader's wait.
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }));
        EXPECT_EQ(refusals, 3);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still the FIFO";
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A file kept elsewhere behind a symbolic link (a dotfiles folder) is written where it is: the
// link stays, through any number of links, relative or absolute, even to a file not made yet.
TEST_F(PrivateFileTest, AWriteThroughASymbolicLinkReplacesTheFileItNames) {
    struct Row {
        const char* name;
        std::function<fs::path(const fs::path& root)> make;   // makes the links; gives the target
    };
    const std::vector<Row> rows = {
        {"absolute",
         [](const fs::path& root) {
             fs::create_directories(root / "dotfiles");
             std::ofstream(root / "dotfiles" / "tessarin.conf") << "old";
             fs::create_symlink(root / "dotfiles" / "tessarin.conf", root / "config" / "tessarin.conf");
             return root / "dotfiles" / "tessarin.conf";
         }},
        {"relative, through a second link",
         [](const fs::path& root) {
             fs::create_directories(root / "dotfiles");
             std::ofstream(root / "dotfiles" / "real.conf") << "old";
             fs::create_symlink("real.conf", root / "dotfiles" / "tessarin.conf");
             fs::create_symlink("../dotfiles/tessarin.conf", root / "config" / "tessarin.conf");
             return root / "dotfiles" / "real.conf";
         }},
        {"to a file not made yet",
         [](const fs::path& root) {
             fs::create_directories(root / "dotfiles");
             fs::create_symlink(root / "dotfiles" / "tessarin.conf", root / "config" / "tessarin.conf");
             return root / "dotfiles" / "tessarin.conf";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = root_ / std::to_string(&row - rows.data());
        fs::create_directories(root / "config");
        const fs::path target = row.make(root);
        const fs::path link = root / "config" / "tessarin.conf";
        const PrivateFile file(link);
        file.withLockWithin(PrivateFile::kLockWait, {}, [&] { file.write("new"); });
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
        EXPECT_EQ(file.read(), "new");
        EXPECT_EQ(PrivateFile(target).read(), "new");
        EXPECT_EQ(modeOf(target), 0600u);
        EXPECT_EQ(namesIn(target.parent_path()).size(), fs::is_symlink(root / "dotfiles" / "tessarin.conf") ? 2u : 1u)
            << "no copy left beside the target";
    }
}

// A loop of links is refused rather than followed for good.
TEST_F(PrivateFileTest, ALoopOfLinksIsRefused) {
    fs::create_symlink(root_ / "b", root_ / "a");
    fs::create_symlink(root_ / "a", root_ / "b");
    EXPECT_THROW(PrivateFile(root_ / "a").write("new"), std::system_error);
}

}  // namespace private_file_test
} // namespace
} // namespace tess
