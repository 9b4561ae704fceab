// What the start's check of the session bus says, and what it leaves to the programs the app
// starts: the bus addresses the app was given, not those it turned off for its own libraries. The
// addresses are kept at the check, once a process: ctest runs each test in a process of its own.
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "core/platform/SessionBusProbe.h"
#include "tests/notes/TempFolder.h"
#include "tests/silent_bus/SilentService.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/ui_platform/PrivateBus.h"
#include "ui/platform/QtUrlOpener.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {

using namespace std::chrono_literals;

constexpr auto kProbePatience = 30s;
const std::string kLink = "https://tessarin.net/note/0123456789abcdef";

// A stand-in for the desktop's link opener, first on PATH: it writes down the bus addresses it
// was started with and the link it was given.
class RecordingOpener {
public:
    RecordingOpener() : saved_(qgetenv("PATH")) {
        const auto bin = folder_.path() / "bin";
        std::filesystem::create_directories(bin);
        const std::string record = (folder_.path() / "opened").string();
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\n"
                                        << "{ echo \"session=${DBUS_SESSION_BUS_ADDRESS-(unset)}\"\n"
                                        << "  echo \"accessibility=${AT_SPI_BUS_ADDRESS-(unset)}\"\n"
                                        << "  echo \"link=$1\"; } > '" << record << ".part'\n"
                                        << "mv '" << record << ".part' '" << record << "'\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + ':' + saved_);
    }
    ~RecordingOpener() { qputenv("PATH", saved_); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // What the opener wrote down, once it ran.
    std::optional<std::string> record() const {
        const auto deadline = std::chrono::steady_clock::now() + kProbePatience;
        const auto file = folder_.path() / "opened";
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!std::filesystem::exists(file)) return std::nullopt;
        return testing::readAll(file);
    }

private:
    testing::TempFolder folder_;
    QByteArray saved_;
};

std::string checkTheBus() {
    std::ostringstream said;
    SessionBus::turnOffSilentBuses(said);
    return said.str();
}

TEST(StartedPrograms, TheLinkOpenerGetsTheSessionBusTheAppWasGiven) {
    test::HalfAliveBus bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.busAddress()));
    qunsetenv("AT_SPI_BUS_ADDRESS");
    RecordingOpener opener;
    EXPECT_EQ(checkTheBus(), "tessarin: the session bus does not answer; going on without it\n");
    ASSERT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);

    ASSERT_TRUE(QtUrlOpener().open(kLink));
    EXPECT_EQ(opener.record(), "session=" + bus.busAddress() + "\naccessibility=(unset)\nlink=" + kLink + "\n");
}

TEST(StartedPrograms, TheLinkOpenerGetsNoAccessibilityBusWhereTheAppWasGivenNone) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::SilentService owner(bus.connect(QStringLiteral("tess-silent-a11y")), QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(owner.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    RecordingOpener opener;
    EXPECT_EQ(checkTheBus(), "tessarin: the accessibility bus does not answer; going on with accessibility off\n");
    ASSERT_EQ(qgetenv("AT_SPI_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);

    ASSERT_TRUE(QtUrlOpener().open(kLink));
    EXPECT_EQ(opener.record(), "session=" + bus.address().toStdString() + "\naccessibility=(unset)\nlink=" + kLink + "\n");
}

TEST(SessionBusCheck, AnAddressWithNoBusThereSaysSo) {
    const struct {
        const char* name;
        const char* address;
    } table[] = {
        {"no such socket", "unix:path=/nonexistent-tess/bus"},
        {"no such folder's socket", "unix:path=/dev/null/bus"},
        {"no such abstract socket", "unix:abstract=/tess-nonexistent-bus-4f1c"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        EXPECT_EQ(checkTheBus(), "tessarin: there is no session bus at the address DBUS_SESSION_BUS_ADDRESS names; going on without it\n");
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);
    }
}

}  // namespace
}  // namespace tess
