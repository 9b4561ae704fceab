// The built tessarin as a user runs it: command line, hand-over to a running instance, check-credits.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "core/BuildConfig.h"
#include "core/app/TessarinShortcuts.h"
#include "tests/shell/GateFixture.h"

namespace tess {
namespace {

using testing::ListeningGate;
using testing::spinUntil;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramRun runTessarin(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESS_TESSARIN), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "tessarin did not exit";
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// No session bus: nothing to notify, and nothing of the desktop's reaches the run.
QProcessEnvironment isolated(const fs::path& runtime, const fs::path& config) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tess-no-bus"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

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
    ASSERT_EQ(InstanceGate(running.folder.path()).forward("activate"), InstanceGate::Forwarded::handedOver);
    ASSERT_TRUE(spinUntil([&] { return running.events() > 0; }));
    EXPECT_EQ(running.received, std::vector<std::string>{"activate"});
    EXPECT_EQ(running.dropped, 0);
}

// A running instance that takes no connection (hung, its queue full) is given up on after the
// gate's limit: one line and exit 1, and the start does not become a second instance.
TEST(Program, AnInstanceThatTakesNoConnectionIsGivenUpOnWithOneLine) {
    TempFolder runtime;
    TempFolder config;
    testing::DeafListener hung(runtime.path());
    ASSERT_TRUE(hung.full);
    const fs::path socket = runtime.path() / "tessarin.socket";
    struct stat before {};
    ASSERT_EQ(::stat(socket.c_str(), &before), 0);
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = runTessarin({QStringLiteral("--intent=create-note")}, isolated(runtime.path(), config.path()));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tessarin is already running but does not answer\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_GE(took, InstanceGate::kPeerLimit) << "it gave up before the limit";
    struct stat after {};
    ASSERT_EQ(::stat(socket.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the running instance's socket was replaced";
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

}  // namespace
}  // namespace tess
