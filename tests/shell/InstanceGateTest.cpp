#include "app/InstanceGate.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "core/platform/InstanceMessageReader.h"
#include "tests/shell/GateFixture.h"

namespace tess {
namespace {
namespace instance_gate_test {

using testing::ListeningGate;
using testing::spinUntil;
namespace fs = std::filesystem;

// What a later start does: take the lock, hand the message over, hear that it was taken.
bool sendFromAnotherStart(const fs::path& folder, const std::string& message) {
    return testing::forwardFromAnotherStart(folder, message) == InstanceGate::Forwarded::handedOver;
}

// A peer that writes `bytes` as they are, unframed, and closes: an older or broken sender, or
// one cut off mid-write.
bool sendRaw(const fs::path& folder, std::string_view bytes) {
    const FileDescriptor fd(testing::connectToGate(folder));
    if (fd.get() < 0) return false;
    return bytes.empty() || ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A peer that writes a whole frame and stays to hear the answer, until the returned descriptor
// is closed; -1 when it cannot connect or write.
int sendAndListen(const fs::path& folder, std::string_view bytes) {
    FileDescriptor fd(testing::connectToGate(folder));
    if (fd.get() < 0 || ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) return -1;
    ::shutdown(fd.get(), SHUT_WR);
    return fd.release();
}

const std::string kLink = "https://tessarin.net/team/accept/abcdef";

TEST(InstanceGate, HandsOverLinksUnchangedAndActivations) {
    ListeningGate first;
    struct stat info {};
    ASSERT_EQ(::stat(first.gate.socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is for this user only";

    const std::string link = "https://tessarin.net/note/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef?x=1 2#\xC3\xA9";
    const std::string exact = std::string(InstanceGate::kMaxMessage - 5, 'a');  // "open " + this = 8 KiB
    const std::vector<std::string> messages = {InstanceGate::openMessage(link), InstanceGate::activateMessage(),
                                               InstanceGate::openMessage(exact), InstanceGate::openMessage("")};
    for (const auto& message : messages) {
        const std::size_t before = first.events();
        ASSERT_TRUE(sendFromAnotherStart(first.folder.path(), message));
        ASSERT_TRUE(spinUntil([&] { return first.events() > before; }));
        EXPECT_EQ(first.received.back(), message);
    }
    EXPECT_EQ(first.dropped, 0);
}

TEST(InstanceGate, DropsWhatItDoesNotTakeWithALineThatEchoesNothing) {
    ListeningGate first;
    const std::string tooLong = InstanceGate::openMessage(std::string(InstanceGate::kMaxMessage - 5 + 1, 'k'));
    ASSERT_EQ(tooLong.size(), InstanceGate::kMaxMessage + 1);
    const std::string framed = InstanceMessageReader::frame(InstanceGate::openMessage(kLink + "secret"));
    const struct {
        std::string bytes;
        bool raw;  // sent as they are rather than framed by the gate
    } table[] = {
        {tooLong, false},
        {"open secret\xff\xfe", false},  // not UTF-8
        {"open \xC0\xAFsecret", false},  // overlong
        {"close secret", false},          // unknown verb
        {"OPEN secret", false},
        {"activate secret", false},
        {"", false},
        {"activate", true},                                  // no frame
        {framed.substr(0, framed.size() - 6), true},         // cut off mid-write
        {framed.substr(0, 3), true},                         // cut off inside the length
        {"", true},                                          // nothing at all
        {framed + "secret", true},                           // more than the frame holds
        {framed + std::string(InstanceGate::kMaxMessage, 'k'), true},
        {InstanceMessageReader::frame(tooLong).substr(0, 4) + "secret", true},  // announces too much
    };
    for (const auto& [message, raw] : table) {
        const int before = first.dropped;
        ::testing::internal::CaptureStderr();
        if (raw) {
            ASSERT_TRUE(sendRaw(first.folder.path(), message));
        } else {
            EXPECT_EQ(testing::forwardFromAnotherStart(first.folder.path(), message), InstanceGate::Forwarded::noAnswer)
                << "a dropped message was taken";
        }
        const bool droppedIt = spinUntil([&] { return first.dropped > before; });
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(droppedIt) << message.size();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
        EXPECT_EQ(err.find("kkkk"), std::string::npos) << err;
    }
    EXPECT_TRUE(first.received.empty());
    // Still listening afterwards.
    ASSERT_TRUE(sendFromAnotherStart(first.folder.path(), "activate"));
    EXPECT_TRUE(spinUntil([&] { return first.received.size() == 1; }));
}

TEST(InstanceGate, AMessageCutOffMidWriteIsNotRoutedAWholeOneIs) {
    ListeningGate first;
    const std::string framed = InstanceMessageReader::frame(InstanceGate::openMessage(kLink));
    // The sender dies after "…/team/accept/abc": without the frame that would be an invitation for "abc".
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(sendRaw(first.folder.path(), framed.substr(0, framed.size() - 3)));
    ASSERT_TRUE(spinUntil([&] { return first.dropped == 1; }));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tessarin: a message cut off before its end was dropped\n");
    ASSERT_TRUE(sendFromAnotherStart(first.folder.path(), InstanceGate::openMessage(kLink)));
    ASSERT_TRUE(spinUntil([&] { return first.received.size() == 1; }));
    EXPECT_EQ(first.received, std::vector<std::string>{"open " + kLink});
    EXPECT_EQ(first.dropped, 1);
}

// A sender that no longer hears the answer told its user the link was not given: one that went
// before the instance read its message (closed, or killed by Ctrl+C), and one that gave up on an
// instance that did not read within the limit (stopped: here its loop does not run meanwhile)
// and that reads the message afterwards. Neither link is opened, neither answer raises SIGPIPE.
TEST(InstanceGate, ALinkWhoseSenderGaveUpBeforeTheAnswerIsNotOpened) {
    ListeningGate first;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(sendRaw(first.folder.path(), InstanceMessageReader::frame(InstanceGate::openMessage(kLink))));
    ASSERT_TRUE(spinUntil([&] { return first.dropped == 1; }));
    {
        InstanceGate second(first.folder.path());   // holds the start lock while it lives
        EXPECT_EQ(second.forward(InstanceGate::openMessage(kLink + "/2")), InstanceGate::Forwarded::noAnswer);
    }
    ASSERT_TRUE(spinUntil([&] { return first.dropped == 2; }));
    const std::string line = "tessarin: a message whose sender had given up was dropped\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + line);
    EXPECT_TRUE(first.received.empty());
    // A sender that waits is still heard.
    ASSERT_TRUE(sendFromAnotherStart(first.folder.path(), "activate"));
    EXPECT_TRUE(spinUntil([&] { return first.received.size() == 1; }));
}

TEST(InstanceGate, AStaleSocketIsReplaced) {
    testing::TempFolder folder;
    const fs::path path = folder.path() / "tessarin.socket";
    // A socket file no one listens on any more, as a crash leaves it.
    ASSERT_GE(FileDescriptor(testing::listenOnGateSocket(folder.path(), 1)).get(), 0);
    ASSERT_TRUE(fs::exists(path));

    InstanceGate first(folder.path());
    EXPECT_EQ(first.forward("activate"), InstanceGate::Forwarded::nobodyListens);
    std::vector<std::string> opened;
    first.onOpen = [&](const std::string& text) { opened.push_back(text); };
    first.listen();
    ASSERT_TRUE(sendFromAnotherStart(folder.path(), "open tessarin://compose"));
    EXPECT_TRUE(spinUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, std::vector<std::string>{"tessarin://compose"});
}

// Each silent peer holds a descriptor of the running instance until it goes after the limit.
// With more of them than the instance has descriptors, it rests while it has none left (rather
// than spinning on a listener that reads ready at once), and a later whole message still arrives.
TEST(InstanceGate, SilentPeersPastTheDescriptorLimitNeitherSpinItNorShutItForGood) {
    constexpr int kDescriptors = 64;
    constexpr int kSilentPeers = 2 * kDescriptors + 32;
    testing::TempFolder folder;
    QProcess first;
    first.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gate-probe"), QString::fromStdString(folder.path().string()), QStringLiteral("activate"),
                 QString::number(kDescriptors)});
    ASSERT_TRUE(first.waitForReadyRead(60000));
    ASSERT_EQ(first.readLine().toStdString(), "first\n");

    std::deque<FileDescriptor> silent;
    for (int i = 0; i < kSilentPeers; ++i) {
        silent.emplace_back(testing::connectToGate(folder.path()));
        ASSERT_GE(silent.back().get(), 0) << std::strerror(errno);
    }
    // Its sender waits as long as it takes: behind this queue a start would give up long before
    // its turn comes.
    const FileDescriptor sender(sendAndListen(folder.path(), InstanceMessageReader::frame(InstanceGate::openMessage(kLink))));
    ASSERT_GE(sender.get(), 0) << std::strerror(errno);
    ASSERT_TRUE(first.waitForFinished(60000)) << "the message never arrived";
    const std::string errors = first.readAllStandardError().toStdString();
    EXPECT_EQ(first.exitCode(), 0) << errors;
    EXPECT_GE(std::count(errors.begin(), errors.end(), '\n'), kDescriptors / 2) << "silent peers were closed";
    long long tries = -1;
    long long wall = -1;
    const std::string out = first.readAllStandardOutput().toStdString();
    ASSERT_EQ(std::sscanf(out.c_str(), ("got open " + kLink + "\ntries %lld wall %lld").c_str(), &tries, &wall), 2) << out;
    // It ran out of descriptors, and found itself without one no more than once a rest: spinning,
    // it would try again as soon as it turned, thousands of times a rest. A rest's timer may end
    // a twentieth early.
    EXPECT_GE(wall, std::chrono::milliseconds(InstanceGate::kPeerLimit).count());
    EXPECT_GE(tries, 1);
    const long long rest = std::chrono::milliseconds(InstanceGate::kOutOfDescriptorsPause).count() * 19 / 20;
    EXPECT_LE(tries, wall / rest + 1) << tries << " tries in " << wall << " ms";
}

// Every wait in `waits` ends at one deadline, a limit after a moment between `before` and `after`.
void expectOneLimit(const std::vector<std::chrono::steady_clock::time_point>& waits, std::chrono::steady_clock::time_point before,
                    std::chrono::steady_clock::time_point after) {
    if (waits.empty()) return;
    for (const auto deadline : waits) EXPECT_EQ(deadline, waits.front()) << "a wait with a limit of its own";
    EXPECT_GE(waits.front() - InstanceGate::kPeerLimit, before);
    EXPECT_LE(waits.front() - InstanceGate::kPeerLimit, after);
}

// A listener that queues the connection and never reads it (a stopped or hung instance), and a
// start lock that stays held (a start stopped while holding it, another process): the later
// start gives up after the limit, not before and not long after; without the lock it cannot
// become the instance. "Not long after" is told by the deadlines of its waits, whatever each took
// on this machine: the lock's retries share one, a limit after the start, and so do the steps of
// handing the message over (connecting, sending, hearing back), a limit after forward() began.
TEST(InstanceGate, ASilentInstanceOrAHeldStartLockIsGivenUpOnAfterTheLimit) {
    for (const bool lockHeld : {false, true}) {
        SCOPED_TRACE(lockHeld ? "start lock held" : "instance silent");
        testing::TempFolder folder;
        const FileDescriptor silent(lockHeld ? -1 : testing::listenOnGateSocket(folder.path(), 4));
        const FileDescriptor lock(lockHeld ? ::open((folder.path() / "tessarin.socket.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1);
        ASSERT_TRUE(lockHeld ? lock.get() >= 0 && ::flock(lock.get(), LOCK_EX) == 0 : silent.get() >= 0);
        const auto started = std::chrono::steady_clock::now();
        InstanceGate second(folder.path());
        const auto forwarding = std::chrono::steady_clock::now();
        EXPECT_EQ(second.forward(InstanceGate::activateMessage()), InstanceGate::Forwarded::noAnswer);
        const auto ended = std::chrono::steady_clock::now();
        EXPECT_GE(ended - started, InstanceGate::kPeerLimit);
        EXPECT_EQ(second.lockWaits().empty(), !lockHeld) << "it waited for the lock only while another held it";
        ASSERT_FALSE(second.forwardWaits().empty());
        expectOneLimit(second.lockWaits(), started, forwarding);
        expectOneLimit(second.forwardWaits(), forwarding, ended);
        if (lockHeld) {
            EXPECT_THROW(second.listen(), std::runtime_error) << "it would listen beside the lock's holder";
        }
    }
}

TEST(InstanceGate, AFolderOthersCanEnterIsRefused) {
    testing::TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_THROW(InstanceGate{folder.path()}, std::runtime_error);
}

TEST(InstanceGate, TwoStartsAtOnceGiveOneInstance) {
    testing::TempFolder folder;
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList arguments = {QStringLiteral("--gate-probe"), QString::fromStdString(folder.path().string()),
                                   QStringLiteral("activate")};
    QProcess a;
    QProcess b;
    a.start(self, arguments);
    b.start(self, arguments);
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QStringList outputs = {QString::fromUtf8(a.readAllStandardOutput()), QString::fromUtf8(b.readAllStandardOutput())};
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("first\ngot activate\n"), QStringLiteral("forwarded\n")}));
}

}  // namespace instance_gate_test
}  // namespace
}  // namespace tess
