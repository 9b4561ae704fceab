#include "core/notes/NoteHistoryClient.h"
#include "core/store/Gate.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace tess {
namespace {

// A child process with its stdin and stdout on pipes.
class Child {
public:
    explicit Child(std::vector<std::string> args) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = fdopen(out[0], "r");
        if (failed != 0) throw std::runtime_error("posix_spawn");
    }
    ~Child() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_) std::fclose(fromChild_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    void say(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string hear() {
        std::array<char, 256> buffer{};
        if (!std::fgets(buffer.data(), buffer.size(), fromChild_)) return {};
        std::string line(buffer.data());
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    int exitStatus() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::FILE* fromChild_ = nullptr;
};

TEST(QuitDuringCreation, TheAcceptedNoteIsInTheHistoryWhenTheProcessHasEnded) {
    testing::TempFolder data;
    test::TestService service;
    Gate arrived;
    Gate release;
    struct Opener {
        Gate gate;
        ~Opener() { gate.open(); }   // never leave the service's thread held
    } opener{release};
    service.handle("POST", "/api/notes", [arrived, release](const test::RecordedRequest&) {
        arrived.open();
        release.wait();
        return test::ScriptedReply::json(200, R"({"success":true,"expiresAt":"2026-03-01 00:00:00","siteUrl":"https://tessarin.net"})");
    });
    const auto& chain = test::TestPki::shared().rsa();
    Child child({TESS_QUIT_CHILD, service.origin(), chain.rootFile.string(), chain.leafSpki, data.path().string()});
    ASSERT_TRUE(arrived.waitUntilOpen(std::chrono::seconds(60)));
    child.say("quit");
    EXPECT_EQ(child.hear(), "cancelled");   // the store is gone and every effect was cancelled
    release.open();                         // only now does the service answer
    EXPECT_EQ(child.exitStatus(), 0);       // 3: a thread outlived main

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto notes = NoteHistoryClient::live(data.path()).load();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(requests[0].body.find(notes[0].tokenId), std::string::npos);
    EXPECT_EQ(notes[0].secret.size(), 32u);
}

}  // namespace
}  // namespace tess
