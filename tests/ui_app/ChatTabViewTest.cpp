#include "ui/app/ChatTabView.h"

#include <QApplication>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"

namespace tess {
namespace {
namespace chat_tab_view_test {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kUpper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
const QString kError = QStringLiteral("Paste a valid stream URL or 64-character token.");

// A paste as long as the field takes (32,767 characters), ending in `tail`.
std::string fieldFull(const std::string& tail) { return std::string(32767 - tail.size(), 'x') + tail; }

struct ChatScreen {
    std::vector<std::string> joined;
    int creates = 0;
    ChatTabView view{[this](const std::string& token) { joined.push_back(token); }, [this] { ++creates; }};

    ChatScreen() {
        view.resize(390, 700);
        testing::showScreen(view);
    }
    void type(const std::string& text) { testing::typeInto(view.field()->editor(), QString::fromStdString(text)); }
    void join() {
        ASSERT_TRUE(view.joinButton()->tap());
        QApplication::processEvents();
    }
};

TEST(ChatTabView, StartsEmptyWithoutAnError) {
    ChatScreen screen;
    EXPECT_TRUE(screen.view.streamURL().isEmpty());
    EXPECT_FALSE(screen.view.errorMessage());
    EXPECT_FALSE(screen.view.errorBanner()->isVisible());
    EXPECT_EQ(screen.view.field()->placeholder(), "Stream URL or token");
    EXPECT_EQ(screen.view.joinButton()->displayedTitle(), "JOIN CHAT");
    EXPECT_EQ(screen.view.createButton()->displayedTitle(), "CREATE NEW STREAM");
    testing::saveLightAndDarkPngs(screen.view, "chat-empty", "chat-empty-dark");
}

TEST(ChatTabView, TheJoinTableThroughTheScreen) {
    struct Case {
        const char* face;
        std::string input;
        std::optional<std::string> token;
    };
    const Case table[] = {
        {"blanks", "  https://streams.example/stream/" + kToken + "\n", kToken},
        {"any-host", "http://203.0.113.9/stream/" + kToken, kToken},
        {"65th-digit", "https://a.example/stream/" + kToken + "f", kToken},
        {"query", "https://a.example/stream/" + kToken + "?from=chat", kToken},
        {"upper-case-link-token", "https://a.example/stream/" + kUpper, std::nullopt},
        {"full-width", "\xEF\xBC\x90" + kToken.substr(1), std::nullopt},
        {"63", kToken.substr(1), std::nullopt},
        {"65", kToken + "0", std::nullopt},
        {"bare-upper-case", kUpper, kUpper},
        {"long-paste-link", fieldFull(" https://a.example/stream/" + kToken), kToken},
        {"long-paste-no-token", fieldFull(" https://a.example/stream/" + kUpper), std::nullopt},
    };
    for (const Case& c : table) {
        ChatScreen screen;
        screen.type(c.input);
        screen.join();
        if (c.token) {
            EXPECT_EQ(screen.joined, std::vector<std::string>{*c.token}) << c.face;
            EXPECT_FALSE(screen.view.errorMessage()) << c.face;
        } else {
            EXPECT_TRUE(screen.joined.empty()) << c.face;
            EXPECT_EQ(screen.view.errorMessage(), kError) << c.face;
            EXPECT_TRUE(screen.view.errorBanner()->isVisible()) << c.face;
        }
        // The field keeps its text either way, all of it.
        EXPECT_EQ(screen.view.streamURL(), QString::fromStdString(c.input)) << c.face;
        testing::savePng(screen.view, std::string("chat-join-") + c.face);
    }
}

TEST(ChatTabView, AnErrorStaysWhileEditingAndGoesWithTheNextJoin) {
    ChatScreen screen;
    screen.join();
    ASSERT_EQ(screen.view.errorMessage(), kError);
    screen.type("https://a.example/stream/");
    EXPECT_EQ(screen.view.errorMessage(), kError);
    screen.type(kToken);
    screen.join();
    EXPECT_FALSE(screen.view.errorMessage());
    EXPECT_FALSE(screen.view.errorBanner()->isVisible());
    EXPECT_EQ(screen.joined, std::vector<std::string>{kToken});
}

TEST(ChatTabView, CreateCallsOnlyItsCallback) {
    ChatScreen screen;
    screen.type("not a token");
    screen.join();
    ASSERT_TRUE(screen.view.createButton()->tap());
    EXPECT_EQ(screen.creates, 1);
    EXPECT_TRUE(screen.joined.empty());
    EXPECT_EQ(screen.view.streamURL(), "not a token");
    EXPECT_EQ(screen.view.errorMessage(), kError);
    testing::saveLightAndDarkPngs(screen.view, "chat-error", "chat-error-dark");
}

}  // namespace chat_tab_view_test
}  // namespace
}  // namespace tess
