// The built tessarin as a user runs it: command line, hand-over to a running instance, check-credits.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/BuildConfig.h"
#include "core/app/TessarinShortcuts.h"
#include "core/foundation/FileDescriptor.h"
#include "tests/shell/GateFixture.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "tests/shell/ProcessBounds.h"

namespace tess {
namespace {
namespace program_test {

using testing::isolated;
using testing::ListeningGate;
using testing::ProgramRun;
using testing::runTessarin;
using testing::spinUntil;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

const std::string kNotAnswered = "tessarin is already running but does not answer\n";
std::chrono::milliseconds givenUpWithin() { return InstanceGate::kPeerLimit + testing::kGivenUpPastTheLimit; }

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(Program, ASecondStartHandsItsLinkToTheRunningOneAndExits) {
    ListeningGate running;
    TempFolder config;
    const auto environment = isolated(running.folder.path(), config.path());
    const std::string note = "https://tessarin.net/note/" + kToken;
    struct Case {
        QStringList arguments;
        std::string received;
    };
    const Case table[] = {
        {{QString::fromStdString(note)}, "open " + note},
        {{QStringLiteral("--intent=create-note")}, "open tessarin://compose"},
        {{}, "activate"},
    };
    for (const Case& c : table) {
        const std::size_t before = running.received.size();
        const ProgramRun run = runTessarin(c.arguments, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(spinUntil([&] { return running.received.size() > before; })) << c.received;
        EXPECT_EQ(running.received.back(), c.received);
    }
}

TEST(Program, ABadOptionOrUnknownLinkIsOneLineAndExit2WithNothingForwarded) {
    ListeningGate running;
    TempFolder config;
    const auto environment = isolated(running.folder.path(), config.path());
    const QStringList table[] = {
        {QStringLiteral("--intent=nothing")},
        {QStringLiteral("--verbose")},
        {QStringLiteral("https://elsewhere.example/note/") + QString::fromStdString(kToken)},
        {QStringLiteral("tessarin://compose"), QStringLiteral("tessarin://compose")},
    };
    for (const QStringList& arguments : table) {
        const ProgramRun run = runTessarin(arguments, environment);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.find(kToken), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("elsewhere"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Nothing reached the running instance: the next thing it gets is this.
    ASSERT_EQ(testing::forwardFromAnotherStart(running.folder.path(), "activate"), InstanceGate::Forwarded::handedOver);
    ASSERT_TRUE(spinUntil([&] { return running.events() > 0; }));
    EXPECT_EQ(running.received, std::vector<std::string>{"activate"});
    EXPECT_EQ(running.dropped, 0);
}

// A running instance that takes no connection (hung, its queue full) is given up on after the
// gate's limit: a line, the link back, exit 1, and the start does not become a second instance.
TEST(Program, AnInstanceThatTakesNoConnectionIsGivenUpOnWithItsLinkBack) {
    TempFolder runtime;
    TempFolder config;
    testing::DeafListener hung(runtime.path());
    ASSERT_TRUE(hung.full);
    const fs::path socket = runtime.path() / "tessarin.socket";
    struct stat before {};
    ASSERT_EQ(::stat(socket.c_str(), &before), 0);
    const ProgramRun run = runTessarin({QStringLiteral("--intent=create-note")}, isolated(runtime.path(), config.path()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kNotAnswered + "tessarin: the link it was not given: tessarin://compose\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_GE(run.took, InstanceGate::kPeerLimit) << "it gave up before the limit";
    EXPECT_LT(run.took, givenUpWithin()) << "it waited far past the limit";
    struct stat after {};
    ASSERT_EQ(::stat(socket.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the running instance's socket was replaced";
}

// A first tessarin stopped (SIGSTOP, a debugger, a frozen session) takes the connection into its
// queue and never reads it: the second start gives up with the link back instead of exiting 0
// with the link gone.
TEST(Program, AStoppedInstanceIsGivenUpOnWithTheLinkBack) {
    TempFolder runtime;
    TempFolder config;
    const auto environment = isolated(runtime.path(), config.path());
    testing::RunningTessarin first(environment);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.awaitTakingHandOvers(runtime.path())) << first.errors();
    ASSERT_TRUE(first.signal(SIGSTOP));
    const std::string note = "https://tessarin.net/note/" + kToken;
    const ProgramRun run = runTessarin({QString::fromStdString(note)}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kNotAnswered + "tessarin: the link it was not given: " + note + "\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_LT(run.took, givenUpWithin());
    ASSERT_TRUE(first.signal(SIGCONT));
    ASSERT_TRUE(first.signal(SIGTERM));
    EXPECT_EQ(first.awaitExit(), 0) << first.errors();
}

// The start lock held elsewhere (a start stopped while it held it, or another process) is waited
// for only as long as a running instance is, and the start does not become one.
TEST(Program, AStartLockHeldElsewhereIsGivenUpOnWithTheLinkBack) {
    TempFolder runtime;
    TempFolder config;
    const fs::path lockFile = runtime.path() / "tessarin.socket.lock";
    const FileDescriptor lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_GE(lock.get(), 0);
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
    const ProgramRun run = runTessarin({QStringLiteral("--intent=create-note")}, isolated(runtime.path(), config.path()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kNotAnswered + "tessarin: the link it was not given: tessarin://compose\n");
    EXPECT_GE(run.took, InstanceGate::kPeerLimit) << "it did not wait for the lock";
    EXPECT_LT(run.took, givenUpWithin());
    EXPECT_FALSE(fs::exists(runtime.path() / "tessarin.socket")) << "it became an instance";
}

// The descriptor limit, soft and hard alike (raising it cannot help), stepped from 4 to 64: each
// start either comes up and quits in order on SIGTERM, or says in one line that too few are free
// and exits 1 before it makes anything. Never a signal's death, never a socket left behind. A few
// starts run at once.
TEST(Program, AnyDescriptorLimitLetsAStartRunOrEndsItWithALine) {
    constexpr rlim_t kLowest = 4;
    constexpr rlim_t kHighest = 64;
    constexpr rlim_t kAtOnce = 8;
    struct LimitedStart {
        rlim_t limit;
        TempFolder runtime;
        TempFolder config;
        std::unique_ptr<testing::RunningTessarin> process;
    };
    int ran = 0;
    int refused = 0;
    for (rlim_t first = kLowest; first <= kHighest; first += kAtOnce) {
        std::vector<std::unique_ptr<LimitedStart>> starts;
        for (rlim_t limit = first; limit < first + kAtOnce && limit <= kHighest; ++limit) {
            auto start = std::make_unique<LimitedStart>();
            start->limit = limit;
            start->process = std::make_unique<testing::RunningTessarin>(isolated(start->runtime.path(), start->config.path()), [limit] {
                const rlimit descriptors{limit, limit};
                ::setrlimit(RLIMIT_NOFILE, &descriptors);
            });
            starts.push_back(std::move(start));
        }
        for (const auto& start : starts) {
            SCOPED_TRACE("limit " + std::to_string(start->limit));
            ASSERT_TRUE(start->process->started());
            if (start->process->awaitTakingHandOvers(start->runtime.path())) {
                ++ran;
                ASSERT_TRUE(start->process->signal(SIGTERM));
                EXPECT_EQ(start->process->awaitExit(), 0) << start->process->errors();
            } else {
                ++refused;
                const int status = start->process->awaitExit();
                const std::string errors = start->process->errors();
                EXPECT_EQ(lines(errors), 1) << errors;
                // With a descriptor or two beyond the standard three, the dynamic loader may refuse
                // before main (exit 127, the error's number): nothing of the program ran.
                const bool loader = status == 127 && errors.find("Error 24") != std::string::npos;
                if (!loader) {
                    EXPECT_EQ(status, 1) << "ended by a signal, or not by itself";
                    EXPECT_TRUE(errors.starts_with("tessarin: too few file descriptors are free to start (")) << errors;
                }
            }
            EXPECT_FALSE(fs::exists(start->runtime.path() / "tessarin.socket"));
        }
    }
    EXPECT_GT(ran, 0);
    EXPECT_GT(refused, 0);
}

// A second start under a low descriptor limit (soft and hard alike) with a note link: it needs
// few to hand the link to the running instance, and does so; with too few even for that, or
// with none running to take it, it says so and gives the link back. A link is never lost.
TEST(Program, ASecondStartWithFewDescriptorsHandsItsLinkOverOrGivesItBack) {
    const std::string note = "https://tessarin.net/note/" + kToken;
    const std::string givenBack = "tessarin: the link it was not given: " + note + "\n";
    const struct {
        rlim_t limit;
        bool running;       // an instance runs to take the link
        bool handedOver;    // it must take it; otherwise it may, or the link comes back
    } table[] = {{4, true, false},  {5, true, false},   {6, true, false},   {7, true, false},
                 {12, true, true},  {20, true, true},   {34, true, true},   {20, false, false}};
    for (const auto& c : table) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + (c.running ? "" : ", none running"));
        std::optional<ListeningGate> running;
        TempFolder alone;
        if (c.running) running.emplace();
        const fs::path runtime = c.running ? running->folder.path() : alone.path();
        TempFolder config;
        const ProgramRun run = runTessarin({QString::fromStdString(note)}, isolated(runtime, config.path()), [limit = c.limit] {
            const rlimit descriptors{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
        });
        // The instance answers before it acts on the link: what it took has arrived by the end.
        const bool taken = running && (run.exitCode != 0 ? !running->received.empty()
                                                         : spinUntil([&] { return !running->received.empty(); }));
        // With a descriptor or two beyond the standard three, the dynamic loader may refuse
        // before main (exit 127, the error's number): nothing of the program ran.
        const bool loader = run.exitCode == 127 && run.err.find("Error 24") != std::string::npos;
        if (taken) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(running->received, std::vector<std::string>{"open " + note});
        } else if (!loader) {
            EXPECT_FALSE(c.handedOver) << "not handed over: " << run.err;
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.starts_with("tessarin: too few file descriptors are free to start (")) << run.err;
            EXPECT_TRUE(run.err.ends_with(givenBack)) << run.err;
            EXPECT_EQ(lines(run.err), 2) << run.err;
        }
        EXPECT_TRUE(c.running || !fs::exists(runtime / "tessarin.socket")) << "it became an instance";
    }
}

// Started with standard input, output or error closed (each alone, and all three): from its
// first line on, each closed one is /dev/null, and no line of the program (the start's note that
// there is no session bus among them) lands in a file of its own, such as the start lock.
TEST(Program, StandardDescriptorsLeftClosedAreOpenedOnDevNull) {
    const std::vector<int> table[] = {{STDIN_FILENO}, {STDOUT_FILENO}, {STDERR_FILENO}, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
    for (const auto& closed : table) {
        SCOPED_TRACE("closed: " + ::testing::PrintToString(closed));
        TempFolder runtime;
        TempFolder config;
        testing::RunningTessarin first(isolated(runtime.path(), config.path()), [closed] {
            for (const int fd : closed) ::close(fd);
        });
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.awaitTakingHandOvers(runtime.path()));
        const fs::path descriptors = "/proc/" + std::to_string(first.processId()) + "/fd";
        for (const int fd : closed) {
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(descriptors / std::to_string(fd), error), fs::path("/dev/null")) << fd << " " << error.message();
        }
        ASSERT_TRUE(first.signal(SIGTERM));
        EXPECT_EQ(first.awaitExit(), 0);
        for (const fs::path& folder : {runtime.path(), config.path()}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (!entry.is_regular_file()) continue;
                EXPECT_EQ(testing::readAll(entry.path()).find("tessarin"), std::string::npos) << entry.path();
            }
        }
    }
}

fs::path suiteIn(const fs::path& config) { return config / "tessarin" / (std::string(build::kAppGroup) + ".ini"); }

TEST(Program, CheckCreditsSaysTheCountFromTheSuite) {
    TempFolder runtime;
    TempFolder config;
    const struct {
        qlonglong credits;
        std::string sentence;
    } table[] = {{0, "You have 0 Tessarin credits.\n"}, {1, "You have 1 Tessarin credit.\n"}, {2, "You have 2 Tessarin credits.\n"}};
    for (const auto& c : table) {
        {
            fs::create_directories(suiteIn(config.path()).parent_path());
            QSettings suite(QString::fromStdString(suiteIn(config.path()).string()), QSettings::IniFormat);
            suite.setValue(QStringLiteral("credits"), c.credits);
            suite.setValue(QStringLiteral("username"), QStringLiteral("alice"));
        }
        const std::string before = testing::readAll(suiteIn(config.path()));
        const ProgramRun run = runTessarin({QStringLiteral("--intent=check-credits")}, isolated(runtime.path(), config.path()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.sentence);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(testing::readAll(suiteIn(config.path())), before);
    }
}

TEST(Program, CheckCreditsWithAMissingOrGarbageSuiteSaysZeroAndLeavesItAlone) {
    TempFolder runtime;
    const std::string garbage("\x00\x01\xff\xfe", 4);
    for (const bool missing : {true, false}) {
        TempFolder config;
        if (!missing) testing::writeAll(suiteIn(config.path()), garbage);
        const ProgramRun run = runTessarin({QStringLiteral("--intent=check-credits")}, isolated(runtime.path(), config.path()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "You have 0 Tessarin credits.\n");
        EXPECT_EQ(lines(run.err), 1) << run.err;
        if (missing) {
            EXPECT_FALSE(fs::exists(suiteIn(config.path())));
        } else {
            EXPECT_EQ(testing::readAll(suiteIn(config.path())), garbage);
            EXPECT_EQ(std::distance(fs::directory_iterator(suiteIn(config.path()).parent_path()), fs::directory_iterator()), 1);
        }
    }
}

// group and key -> value; ';' is part of a value here, not a comment as in INI files.
std::map<std::pair<std::string, std::string>, std::string> readDesktopEntry(const fs::path& file) {
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::istringstream in(testing::readAll(file));
    std::string group;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[') && line.ends_with(']')) group = line.substr(1, line.size() - 2);
        else if (const auto equals = line.find('='); equals != std::string::npos && !line.starts_with('#'))
            values[{group, line.substr(0, equals)}] = line.substr(equals + 1);
    }
    return values;
}

TEST(DesktopEntry, ValidatesAndOffersTheShortcutsAndTheScheme) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (desktop-file-utils)";
    QProcess validate;
    validate.start(validator, {QStringLiteral(TESS_DESKTOP_ENTRY)});
    ASSERT_TRUE(validate.waitForFinished(60000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    EXPECT_TRUE(validate.readAllStandardOutput().isEmpty());

    const auto entry = readDesktopEntry(TESS_DESKTOP_ENTRY);
    const auto value = [&](const std::string& group, const std::string& key) {
        const auto found = entry.find({group, key});
        return found == entry.end() ? std::string("<missing>") : found->second;
    };
    EXPECT_EQ(value("Desktop Entry", "Exec"), "tessarin %u");
    EXPECT_EQ(value("Desktop Entry", "MimeType"), "x-scheme-handler/tessarin;");
    std::string expected;
    for (const AppShortcut& shortcut : TessarinShortcuts::appShortcuts()) {
        expected += shortcut.actionId + ';';
        EXPECT_EQ(value("Desktop Action " + shortcut.actionId, "Name"), shortcut.shortTitle);
        EXPECT_EQ(value("Desktop Action " + shortcut.actionId, "Exec"), "tessarin --intent=" + shortcut.actionId);
    }
    EXPECT_EQ(value("Desktop Entry", "Actions"), expected);
}

}  // namespace program_test
}  // namespace
}  // namespace tess
