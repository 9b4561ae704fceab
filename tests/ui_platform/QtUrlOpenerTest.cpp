#include "ui/platform/QtUrlOpener.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "tests/notes/TempFolder.h"
#include "ui/platform/XcbSharedImages.h"

namespace tess {
namespace {
namespace qt_url_opener_test {

using namespace std::chrono_literals;

const std::string kLink = "https://tessarin.net/account";

// A desktop as the test wants it: PATH holds only a folder of its own (with an xdg-open that takes
// every link and writes down how the X server gets its pictures, or nothing at all) and no variable
// names a browser or a desktop. Restored after.
class Desktop {
public:
    explicit Desktop(bool withOpener) {
        for (const char* name : kVariables) saved_.push_back(qgetenv(name));
        for (const char* name : kVariables) qunsetenv(name);
        if (withOpener) {
            const auto opener = folder_.path() / "xdg-open";
            const std::string record = (folder_.path() / "opened").string();
            std::ofstream(opener) << "#!/bin/sh\n"
                                  << "echo \"${" << XcbSharedImages::kOffVariable << "-(unset)}\" > '" << record
                                  << ".part'\n/bin/mv '" << record << ".part' '" << record << "'\n";
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        qputenv("PATH", QByteArray::fromStdString(folder_.path().string()));
    }

    // What the opener wrote down, once it ran.
    std::optional<std::string> record() const {
        const auto file = folder_.path() / "opened";
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!std::filesystem::exists(file)) return std::nullopt;
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    }
    ~Desktop() {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i].isNull()) {
                qunsetenv(kVariables[i]);
            } else {
                qputenv(kVariables[i], saved_[i]);
            }
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

private:
    static constexpr const char* kVariables[] = {"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"};
    testing::TempFolder folder_;
    std::vector<QByteArray> saved_;
};

// Calls the client from a thread of its own, as an effect does, while the main thread turns the
// event loop; nullopt when it has not answered within a generous bound.
std::optional<bool> openFromAnEffect(const std::string& url) {
    std::packaged_task<bool()> call([url] { return QtUrlOpener::client().open(url, std::stop_token()); });
    std::future<bool> answer = call.get_future();
    std::jthread effect(std::move(call));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answer.wait_for(0ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (answer.wait_for(0ms) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

TEST(QtUrlOpener, AnEffectHearsWhetherAProgramTookTheLink) {
    const struct {
        const char* name;
        bool withOpener;
        std::string url;
        bool handedOn;
    } rows[] = {
        {"the desktop's opener", true, kLink, true},
        {"no opener and no browser", false, kLink, false},
        {"a link without a scheme", true, "tessarin.net/account", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Desktop desktop(row.withOpener);
        EXPECT_EQ(openFromAnEffect(row.url), row.handedOn);
    }
}

// The program started with a link gets the way to the X server the app's user chose, not the
// one the app set for itself.
TEST(QtUrlOpener, TheStartedProgramGetsTheXPictureChoiceTheAppWasGiven) {
    const Desktop desktop(true);
    const std::optional<std::string> chosen = XcbSharedImages::chosen();
    const QByteArray before = qgetenv(XcbSharedImages::kOffVariable);
    XcbSharedImages::turnOffUnlessChosen();
    ASSERT_TRUE(qEnvironmentVariableIsSet(XcbSharedImages::kOffVariable));
    const bool handedOn = QtUrlOpener().open(kLink);
    if (before.isNull()) {
        qunsetenv(XcbSharedImages::kOffVariable);
    } else {
        qputenv(XcbSharedImages::kOffVariable, before);
    }
    ASSERT_TRUE(handedOn);
    EXPECT_EQ(desktop.record(), chosen.value_or("(unset)"));
}

// While the main thread is busy, a stopped effect gives up waiting at once: its work is being ended.
TEST(QtUrlOpener, AStoppedEffectStopsWaitingForTheMainThread) {
    const Desktop desktop(true);
    std::stop_source stop;
    std::packaged_task<bool()> call([&stop] { return QtUrlOpener::client().open(kLink, stop.get_token()); });
    std::future<bool> answer = call.get_future();
    std::jthread effect(std::move(call));
    EXPECT_EQ(answer.wait_for(300ms), std::future_status::timeout);   // the main thread has not run it
    stop.request_stop();
    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(answer.get());
    QCoreApplication::processEvents();   // the late call to the desktop runs and is answered to nobody
}

}  // namespace qt_url_opener_test
}  // namespace
}  // namespace tess
