// The Secret Service keychain in front of the real keyring daemon with its login collection
// locked, and the test as the person at its unlock prompts (TestPrompter). Needs the private
// keyring of tests/keychain/run-with-keyring.sh (ctest runs it there).
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/KeychainClient.h"
#include "core/store/EffectPool.h"
#include "tests/keychain/RealKeyring.h"
#include "tests/keychain/TestPrompter.h"

namespace tess {
namespace {
namespace unlock_prompt_test {

using namespace std::chrono_literals;

const std::string kService = "com.marrowfield.tessarin.login.prompt";
// Far beyond any honest wait here: a prompt shows in milliseconds.
constexpr auto kPatience = 30s;

bool keyringAvailable() { return std::getenv("TESS_KEYRING") != nullptr; }

// Polls `done` until it holds, at most kPatience.
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return done();
}

template <typename T>
bool ended(const std::future<T>& result) {
    return waitFor([&] { return result.wait_for(0s) == std::future_status::ready; });
}

// How the wait for the person at the first request's unlock prompt ends.
struct Ending {
    const char* name;
    // Given the first request's stop and its effect pool (the app's quit).
    std::function<void(std::stop_source&, EffectPool&, testing::TestPrompter&)> end;
    int prompts;   // shown in all: a prompt left up serves the forget too
};

// The sign-in screen's restore waits at the locked keyring's prompt; its wait ends (the request
// is stopped, the person cancels the prompt, or the app quits with the prompt unanswered); at
// once a forget asks the keyring again, and the person unlocks at the prompt that is up. The
// daemon lives through it all, never shows two prompts at once, and ends with the forget done.
TEST(UnlockPrompt, TheKeyringDaemonLivesThroughEveryEndOfAWaitAtItsPrompt) {
    if (!keyringAvailable()) GTEST_SKIP() << "needs tests/keychain/run-with-keyring.sh";
    testing::TestPrompter person(testing::real_keyring::kPassword);
    ASSERT_TRUE(person.owned()) << "the test took the system prompter's name";
    const std::vector<Ending> endings = {
        {"the request is stopped", [](std::stop_source& stop, EffectPool&, testing::TestPrompter&) { stop.request_stop(); },
         1},
        {"the person cancels the prompt",
         [](std::stop_source&, EffectPool&, testing::TestPrompter& p) { p.answerShown(false); }, 2},
        {"the app quits with the prompt unanswered",
         [](std::stop_source&, EffectPool& pool, testing::TestPrompter&) {
             EXPECT_TRUE(pool.shutdown(std::chrono::milliseconds(kPatience))) << "the quit did not wait for the person";
         },
         1},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const KeychainClient keychain = KeychainClient::secretService(kService);
        ASSERT_TRUE(keychain.save("ada", "username", {}));
        ASSERT_TRUE(keychain.save("pw", "password", {}));
        const auto daemon = testing::real_keyring::process();
        ASSERT_TRUE(daemon.has_value());
        ASSERT_TRUE(testing::real_keyring::lockLogin());
        const int shownBefore = person.shown();

        auto pool = std::make_shared<EffectPool>();
        std::stop_source stop;
        std::promise<std::optional<std::string>> restored;
        auto restore = restored.get_future();
        pool->submit([&] { restored.set_value(keychain.load("username", stop.get_token())); });
        ASSERT_TRUE(waitFor([&] { return person.shown() == shownBefore + 1; })) << "the restore's prompt is up";
        ending.end(stop, *pool, person);
        ASSERT_TRUE(ended(restore)) << "the restore's wait ended";
        EXPECT_EQ(restore.get(), std::nullopt);

        auto forget = std::async(std::launch::async, [&] { return keychain.delete_("password", {}); });
        ASSERT_TRUE(waitFor([&] { return person.up() == 1; })) << "a prompt is up for the person";
        person.answerShown(true);
        ASSERT_TRUE(ended(forget)) << "the forget ended once the person unlocked";
        EXPECT_TRUE(forget.get());

        EXPECT_EQ(person.shown() - shownBefore, ending.prompts);
        EXPECT_EQ(testing::real_keyring::process(), daemon) << "the keyring daemon is the one that showed the prompt";
        EXPECT_TRUE(testing::real_keyring::answers());
        EXPECT_EQ(testing::real_keyring::loginLocked(), false);
        EXPECT_EQ(keychain.load("password", {}), std::nullopt) << "the forget was the person's last choice";
        EXPECT_EQ(keychain.load("username", {}), "ada");
        EXPECT_TRUE(keychain.delete_("username", {}));
        pool->shutdown(std::chrono::milliseconds(kPatience));
    }
    EXPECT_EQ(person.mostUpAtOnce(), 1);
}

}  // namespace unlock_prompt_test
}  // namespace
}  // namespace tess
