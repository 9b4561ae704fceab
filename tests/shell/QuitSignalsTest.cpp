// Quitting by signal: the handler, and the app's window ending in order under a signal while a
// creation is held at the service.
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/notes/NoteHistoryClient.h"
#include "core/store/Gate.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/shell/GateFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpenedOnExit.h"
#include "tests/shell/ProcessBounds.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace quit_signals_test {

using testing::spinUntil;

// Whatever the main thread is stuck in, a quit signal ends the process with 0: once the main
// thread has not begun the quit within 5 s, from aside, and only after work that must finish has
// ended. Both runs at once. Without work to wait for, the run ends at the grace and its own exit:
// kQuitPastTheGrace after it at most, four times what it took past the grace at two busy processes
// per processor under the sanitizers, and a quarter of a last resort that comes a grace late.
TEST(QuitSignals, AMainThreadStuckForGoodStillEndsOnASignal) {
    const struct {
        int finishingMs;
        bool waited;   // the work that must finish outlasts the grace
    } table[] = {{0, false}, {6500, true}};
    std::vector<std::unique_ptr<QProcess>> runs;
    std::vector<std::chrono::steady_clock::time_point> signalled;
    for (const auto& row : table) {
        auto run = std::make_unique<QProcess>();
        run->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stuck-main"), QString::number(row.finishingMs)});
        runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForStarted(60000));
        ASSERT_TRUE(spinUntil([&] { return run->canReadLine() || run->state() == QProcess::NotRunning; }));
        ASSERT_EQ(run->readLine().toStdString(), "stuck\n");
        ASSERT_EQ(::kill(static_cast<pid_t>(run->processId()), SIGTERM), 0);
        signalled.push_back(std::chrono::steady_clock::now());
    }
    const auto bound = QuitSignals::kGrace + testing::kQuitPastTheGrace;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(table[i].finishingMs);
        QProcess& run = *runs[i];
        ASSERT_TRUE(run.waitForFinished(60000)) << "a signal did not end it";
        const auto took = std::chrono::steady_clock::now() - signalled[i];
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_EQ(run.readAllStandardError().toStdString(), "tessarin: the quit did not begin within 5 s; ending here\n");
        EXPECT_EQ(run.readAllStandardOutput().toStdString(), table[i].waited ? "finished\n" : "") << "the work that must finish ended first";
        if (!table[i].waited) {
            EXPECT_LT(took, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms of "
                                   << std::chrono::duration_cast<std::chrono::milliseconds>(bound).count() << " ms";
        }
    }
}

// A background job's shell leaves SIGINT ignored for it, and a parent may leave others so: each
// case starts from the signal's default, and the earlier handling comes back after it.
class SignalAtDefault {
public:
    explicit SignalAtDefault(int number) : number_(number) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(number_, &fallback, &before_);
    }
    ~SignalAtDefault() { ::sigaction(number_, &before_, nullptr); }
    SignalAtDefault(const SignalAtDefault&) = delete;
    SignalAtDefault& operator=(const SignalAtDefault&) = delete;

private:
    int number_;
    struct sigaction before_ {};
};

TEST(QuitSignals, EachRunsTheQuitOnTheEventLoopOnceAndLeavesTheEarlierHandlingBehind) {
    for (const int number : QuitSignals::kSignals) {
        SCOPED_TRACE(::strsignal(number));
        const SignalAtDefault fromDefault(number);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(number, nullptr, &before), 0);
        int quits = 0;
        {
            QuitSignals handling;
            handling.watch([&] { ++quits; });
            ASSERT_EQ(::raise(number), 0);   // the process is still here
            ASSERT_EQ(::raise(number), 0);   // and a second one at once changes nothing
            EXPECT_EQ(quits, 0) << "nothing runs inside the handler";
            ASSERT_TRUE(spinUntil([&] { return quits > 0; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(quits, 1);
        }
        struct sigaction after {};
        ASSERT_EQ(::sigaction(number, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// Before there is an event loop a signal only waits: the start asks for it where it can end, and
// watching runs the quit for it on the loop's first pass, once.
TEST(QuitSignals, ASignalBeforeTheEventLoopWaitsForIt) {
    for (const int number : QuitSignals::kSignals) {
        SCOPED_TRACE(::strsignal(number));
        const SignalAtDefault fromDefault(number);
        QuitSignals handling;
        EXPECT_FALSE(handling.pending());
        ASSERT_EQ(::raise(number), 0);
        EXPECT_TRUE(handling.pending());
        int quits = 0;
        handling.watch([&] { ++quits; });
        EXPECT_EQ(quits, 0);
        ASSERT_TRUE(spinUntil([&] { return quits > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(handling.pending());
    }
}

// What a parent left ignored (`nohup`, a background job) stays ignored, except SIGTERM, which a
// logout or a shutdown sends and which always quits in order.
TEST(QuitSignals, AHangUpOrInterruptLeftIgnoredStaysIgnored) {
    for (const int number : QuitSignals::kSignals) {
        SCOPED_TRACE(::strsignal(number));
        const bool taken = number == SIGTERM;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(number, &ignore, &before), 0);
        {
            QuitSignals handling;
            struct sigaction now {};
            ASSERT_EQ(::sigaction(number, nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler == SIG_IGN, !taken);
            int quits = 0;
            handling.watch([&] { ++quits; });
            ASSERT_EQ(::raise(number), 0);
            EXPECT_EQ(handling.pending(), taken);
            if (taken) {
                EXPECT_TRUE(spinUntil([&] { return quits > 0; }));
            }
        }
        struct sigaction after {};
        ASSERT_EQ(::sigaction(number, &before, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << "the ignoring came back";
    }
}

// The window signed in over the test service, a creation held there while its sheet is open: a
// quit signal ends the process as closing the window does, the created note's or stream's key
// in the history file, and another signal during the quit changes nothing.
TEST(QuitSignals, ACreationHeldAtTheServiceIsInTheHistoryWhenTheAppEnds) {
    const struct {
        std::string kind;
        std::string path;
        int signal;
    } table[] = {{"note", "/api/notes", SIGTERM}, {"stream", "/api/stream", SIGTERM},
                 {"note", "/api/notes", SIGHUP},   {"stream", "/api/stream", SIGINT}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.kind + " " + ::strsignal(c.signal));
        const SignalAtDefault fromDefault(c.signal);   // the child inherits what this process ignores
        testing::TempFolder data;
        test::TestService service;
        Gate arrived;
        Gate release;
        const test::OpenedOnExit opener(release);
        service.handle("POST", c.path, [arrived, release](const test::RecordedRequest&) {
            arrived.open();
            release.wait();
            return test::ScriptedReply::json(
                200, R"({"success":true,"expiresAt":"2026-03-01 01:00:00","siteUrl":"https://tessarin.net"})");
        });
        const auto& chain = test::TestPki::shared().rsa();
        test::ChildProcess child({TESS_APP_HELPER, "quit-by-signal", service.origin(), chain.rootFile.string(),
                                  chain.leafSpki, data.path().string(), c.kind});
        ASSERT_EQ(child.hear(), "creating") << "status " << child.exitStatus();
        ASSERT_TRUE(arrived.waitUntilOpen(std::chrono::seconds(60)));
        ASSERT_TRUE(child.signal(c.signal));
        EXPECT_EQ(child.hear(), "quitting");   // the event loop ended; the window and its stores are gone
        ASSERT_TRUE(child.signal(c.signal));   // during the quit, held on the service's answer
        release.open();
        EXPECT_EQ(child.exitStatus(), 0);      // 128 + the signal when it ends the process

        std::vector<std::string> bodies;
        for (const auto& request : service.requests()) {
            if (request.method == "POST" && request.path == c.path) bodies.push_back(request.body);
        }
        ASSERT_EQ(bodies.size(), 1u);
        // The history's entries as token id and secret: the key only this file keeps.
        std::vector<std::pair<std::string, std::string>> entries;
        if (c.kind == "note") {
            for (const auto& note : NoteHistoryClient::live(data.path()).load()) entries.emplace_back(note.tokenId, note.secret);
        } else {
            for (const auto& stream : StreamHistoryClient::live(data.path()).load()) entries.emplace_back(stream.tokenId, stream.secret);
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(bodies[0].find("\"" + entries[0].first + "\""), std::string::npos) << bodies[0];
        EXPECT_EQ(entries[0].second.size(), 32u);
    }
}

}  // namespace quit_signals_test
}  // namespace
}  // namespace tess
