#include "app/InstanceGate.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/foundation/FileDescriptor.h"
#include "core/platform/InstanceMessageReader.h"
#include "tests/shell/GateFixture.h"

namespace tess {
namespace {

using testing::ListeningGate;
using testing::spinUntil;
namespace fs = std::filesystem;

// What a later start does: take the lock, hand the message over.
bool sendFromAnotherStart(const fs::path& folder, std::string_view message) {
    InstanceGate second(folder);
    return second.forward(message);
}

// A peer that writes `bytes` as they are, unframed, and closes: an older or broken sender, or
// one cut off mid-write.
bool sendRaw(const fs::path& folder, std::string_view bytes) {
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / "tessarin.socket").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    return bytes.empty() || ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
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
        ASSERT_TRUE(raw ? sendRaw(first.folder.path(), message) : sendFromAnotherStart(first.folder.path(), message));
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
    ASSERT_TRUE(sendRaw(first.folder.path(), framed));
    ASSERT_TRUE(spinUntil([&] { return first.received.size() == 1; }));
    EXPECT_EQ(first.received, std::vector<std::string>{"open " + kLink});
    EXPECT_EQ(first.dropped, 1);
}

TEST(InstanceGate, AStaleSocketIsReplaced) {
    testing::TempFolder folder;
    const fs::path path = folder.path() / "tessarin.socket";
    {
        // A socket file no one listens on any more, as a crash leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(fd, 1), 0);
        ::close(fd);
    }
    ASSERT_TRUE(fs::exists(path));

    InstanceGate first(folder.path());
    EXPECT_FALSE(first.forward("activate"));
    std::vector<std::string> opened;
    first.onOpen = [&](const std::string& text) { opened.push_back(text); };
    first.listen();
    ASSERT_TRUE(sendFromAnotherStart(folder.path(), "open tessarin://compose"));
    EXPECT_TRUE(spinUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, std::vector<std::string>{"tessarin://compose"});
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
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    QStringList outputs = {QString::fromUtf8(a.readAllStandardOutput()), QString::fromUtf8(b.readAllStandardOutput())};
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("first\ngot activate\n"), QStringLiteral("forwarded\n")}));
}

}  // namespace
}  // namespace tess
