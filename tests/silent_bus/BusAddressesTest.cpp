// What the start's check of the session bus says, and what it leaves to the programs the app
// starts: the bus addresses the app was given, not those it turned off for its own libraries. The
// addresses are kept at the check, once a process: ctest runs each test in a process of its own.
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "core/platform/bus/SessionBusProbe.h"
#include "tests/notes/TempFolder.h"
#include "tests/silent_bus/AccessibilityBusOwner.h"
#include "tests/silent_bus/SilentService.h"
#include "tests/support/MuteSocket.h"
#include "tests/support/MuteTcpPort.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/ui_platform/PrivateBus.h"
#include "ui/platform/QtUrlOpener.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {
namespace bus_addresses_test {

using namespace std::chrono_literals;

constexpr auto kProbePatience = 30s;
const std::string kLink = "https://tessarin.net/note/0123456789abcdef";

// A stand-in for the desktop's link opener: it writes down the bus addresses it was started with
// and the link it was given. As xdg-open it comes first on PATH; as a browser named by $BROWSER
// its folder is all of PATH, so that no xdg-open is found.
class RecordingOpener {
public:
    enum class As { xdgOpen, browserVariable };

    explicit RecordingOpener(As as = As::xdgOpen) : savedPath_(qgetenv("PATH")), savedBrowser_(qgetenv("BROWSER")) {
        const auto bin = folder_.path() / "bin";
        std::filesystem::create_directories(bin);
        const std::string record = (folder_.path() / "opened").string();
        const char* name = as == As::xdgOpen ? "xdg-open" : "tess-browser";
        std::ofstream(bin / name) << "#!/bin/sh\n"
                                  << "{ echo \"session=${DBUS_SESSION_BUS_ADDRESS-(unset)}\"\n"
                                  << "  echo \"accessibility=${AT_SPI_BUS_ADDRESS-(unset)}\"\n"
                                  << "  echo \"link=$1\"; } > '" << record << ".part'\n"
                                  << "/bin/mv '" << record << ".part' '" << record << "'\n";
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        const QByteArray folder = QByteArray::fromStdString(bin.string());
        qputenv("PATH", as == As::xdgOpen ? folder + ':' + savedPath_ : folder);
        if (as == As::browserVariable) qputenv("BROWSER", name);
    }
    ~RecordingOpener() {
        qputenv("PATH", savedPath_);
        if (savedBrowser_.isNull()) {
            qunsetenv("BROWSER");
        } else {
            qputenv("BROWSER", savedBrowser_);
        }
    }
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
    QByteArray savedPath_;
    QByteArray savedBrowser_;
};

// What the check said, and the relay it made for the accessibility bridge, if any.
struct Checked {
    std::string said;
    std::unique_ptr<BusRelay> relay;
    std::chrono::steady_clock::duration took{};
};

Checked check(SessionBusProbe::Waits* waits = nullptr) {
    std::ostringstream said;
    const auto started = std::chrono::steady_clock::now();
    auto relay = SessionBus::turnOffSilentBuses(said, waits);
    return {said.str(), std::move(relay), std::chrono::steady_clock::now() - started};
}

std::string checkTheBus() { return check().said; }

// The desktop's xdg-open, and without it the browser $BROWSER names, as Qt's opener would fall
// back to it.
TEST(StartedPrograms, TheLinkOpenerGetsTheSessionBusTheAppWasGiven) {
    test::HalfAliveBus bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.busAddress()));
    qunsetenv("AT_SPI_BUS_ADDRESS");
    EXPECT_EQ(checkTheBus(), "tessarin: the session bus does not answer; going on without it\n");
    ASSERT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);

    for (const auto as : {RecordingOpener::As::xdgOpen, RecordingOpener::As::browserVariable}) {
        SCOPED_TRACE(as == RecordingOpener::As::xdgOpen ? "xdg-open" : "$BROWSER");
        RecordingOpener opener(as);
        ASSERT_TRUE(QtUrlOpener().open(kLink));
        EXPECT_EQ(opener.record(), "session=" + bus.busAddress() + "\naccessibility=(unset)\nlink=" + kLink + "\n");
    }
}

TEST(StartedPrograms, TheLinkOpenerGetsNoAccessibilityBusWhereTheAppWasGivenNone) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::SilentService owner(bus.connect(QStringLiteral("tess-silent-a11y")), QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(owner.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    RecordingOpener opener;
    EXPECT_EQ(checkTheBus(), "tessarin: the accessibility bus does not answer; will look for it again\n");
    ASSERT_TRUE(qgetenv("AT_SPI_BUS_ADDRESS").startsWith("unix:abstract=")) << "the bridge's relay, without a bus yet";

    ASSERT_TRUE(QtUrlOpener().open(kLink));
    EXPECT_EQ(opener.record(), "session=" + bus.address().toStdString() + "\naccessibility=(unset)\nlink=" + kLink + "\n");
}

// Qt's accessibility bridge is given a relay to an accessibility bus that answered a call on the
// relay's own connection, a relay without a bus where one is to be reached but did not answer (it
// is looked for later), and otherwise an address that fails at once: left to find it itself, it
// would ask the session bus on the main thread without a deadline, and given the bus's own address
// it would connect to it again there, without one.
TEST(SessionBusCheck, TheAccessibilityBridgeGetsARelayToABusThatAnsweredOrToNoneYet) {
    enum class Relay { none, toTheBus, withoutBus };
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const test::MuteSocket mute;
    const test::MuteTcpPort tcp;
    const test::HalfAliveBus once(test::HalfAliveBus::Hello::answered, false, 1);
    const std::string later = "tessarin: the accessibility bus does not answer; will look for it again\n";
    const std::string unchecked = "tessarin: the accessibility bus cannot be checked; going on with accessibility off\n";
    const struct {
        const char* name;
        std::optional<QString> ownerGives;    // absent: nobody owns the accessibility bus
        std::optional<std::string> given;     // AT_SPI_BUS_ADDRESS as the app was started
        std::string said;
        Relay relay;                          // none: the bridge gets "disabled:"
    } table[] = {
        {"an owner's bus that answers", bus.address(), std::nullopt, "", Relay::toTheBus},
        {"an owner's bus that answers one connection alone", QString::fromStdString(once.busAddress()), std::nullopt, "", Relay::toTheBus},
        {"an owner's bus that is not there", QStringLiteral("unix:path=/nonexistent-tess-a11y/bus"), std::nullopt, later, Relay::withoutBus},
        {"an owner's bus that never speaks", QString::fromStdString(mute.busAddress()), std::nullopt, later, Relay::withoutBus},
        {"an owner's bus on tcp", QString::fromStdString(tcp.busAddress()), std::nullopt, unchecked, Relay::none},
        {"no owner", std::nullopt, std::nullopt, "", Relay::none},
        {"a given bus that answers", std::nullopt, bus.address().toStdString(), "", Relay::toTheBus},
        {"a given bus that never speaks", std::nullopt, mute.busAddress(), later, Relay::withoutBus},
        {"a given bus on tcp", std::nullopt, tcp.busAddress(), unchecked, Relay::none},
        {"a given bus the library would start", std::nullopt, "autolaunch:", unchecked, Relay::none},
        {"a given bus turned off", std::nullopt, SessionBusProbe::kDisabledAddress, "", Relay::none},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::optional<testing::AccessibilityBusOwner> owner;
        if (row.ownerGives) {
            owner.emplace(bus.connect(QStringLiteral("tess-a11y-owner")), *row.ownerGives);
            ASSERT_TRUE(owner->owned());
        }
        if (row.given) {
            qputenv("AT_SPI_BUS_ADDRESS", QByteArray::fromStdString(*row.given));
        } else {
            qunsetenv("AT_SPI_BUS_ADDRESS");
        }
        const int reachedBefore = once.begun();
        const Checked checked = check();
        EXPECT_EQ(checked.said, row.said);
        EXPECT_EQ(checked.relay != nullptr, row.relay != Relay::none);
        if (checked.relay) {
            EXPECT_EQ(checked.relay->isCut(), row.relay == Relay::withoutBus);
        }
        EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS").toStdString(),
                  checked.relay ? checked.relay->address() : std::string(SessionBusProbe::kDisabledAddress));
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), bus.address().toUtf8()) << "the session bus stays";
        if (row.ownerGives && *row.ownerGives == QString::fromStdString(once.busAddress())) {
            EXPECT_EQ(once.begun(), reachedBefore + 1) << "the relay is the connection the check saw answer";
        }
    }
}

// A session bus on a transport the check does not speak: the bridge would ask it on the main
// thread, so accessibility is off; the bus itself stays for the rest of the app, which reaches it
// off the main thread.
TEST(SessionBusCheck, ASessionBusThatCannotBeCheckedKeepsTheBridgeOff) {
    const test::MuteTcpPort tcp;
    const struct {
        const char* name;
        std::optional<std::string> address;
        std::string said;
    } table[] = {
        {"tcp", tcp.busAddress(), "tessarin: the session bus cannot be checked; going on with accessibility off\n"},
        {"none configured", std::nullopt, ""},
        {"one the library would start", "autolaunch:", ""},
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-tess-runtime");   // no bus found there either
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        if (row.address) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(*row.address));
        } else {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        qunsetenv("AT_SPI_BUS_ADDRESS");
        const Checked checked = check();
        EXPECT_EQ(checked.said, row.said);
        EXPECT_EQ(checked.relay, nullptr);
        EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), row.address.value_or("")) << "the session bus stays";
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// A slow session bus, a slow owner and an accessibility bus that never answers Hello: the checks
// share one limit. Told by the deadlines of their waits, whatever each took on this machine: a
// wait with a limit of its own would end most of a limit later.
TEST(SessionBusCheck, TheChecksBeforeTheWindowShareOneLimit) {
    const test::MuteSocket silent;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(silent.busAddress()));
    qunsetenv("AT_SPI_BUS_ADDRESS");
    const Checked alone = check();
    ASSERT_EQ(alone.said, "tessarin: the session bus does not answer; going on without it\n");

    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const test::HalfAliveBus unanswered(test::HalfAliveBus::Hello::unanswered);
    // Most of the limit goes to the owner; the accessibility bus would then take it all again.
    const auto ownerTakes = SessionBus::kAnswerLimit * 3 / 5;
    testing::AccessibilityBusOwner owner(bus.connect(QStringLiteral("tess-slow-owner")),
                                         QString::fromStdString(unanswered.busAddress()), ownerTakes);
    ASSERT_TRUE(owner.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    SessionBusProbe::Waits waits;
    const auto before = std::chrono::steady_clock::now();
    const Checked both = check(&waits);
    EXPECT_EQ(both.said, "tessarin: the accessibility bus does not answer; will look for it again\n");
    EXPECT_GE(both.took, ownerTakes);
    ASSERT_GE(waits.deadlines.size(), 2u) << "the probe's waits and the relay's";
    const auto [earliest, latest] = std::minmax_element(waits.deadlines.begin(), waits.deadlines.end());
    EXPECT_GE(*earliest - SessionBus::kAnswerLimit, before);
    // The probe is handed what is left in whole milliseconds, a few lines after the limit began; a
    // limit of its own would begin after the owner's answer.
    EXPECT_LT(*latest - *earliest, ownerTakes / 4) << "the accessibility bus's wait came out of the same limit";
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

}  // namespace bus_addresses_test
}  // namespace
}  // namespace tess
