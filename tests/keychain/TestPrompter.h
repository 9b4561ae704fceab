#pragma once
// The desktop's system prompter on the test's session bus, standing in for the person at the
// keyring's unlock prompts: the keyring daemon asks it to show each prompt, and the test says
// when and how the person answers (the password, or Cancel). It serves the prompter's D-Bus
// interface on a connection and thread of its own; the password travels through the keyring's
// own secret exchange (gcr), as from the desktop's prompter. No GLib here: Qt's test programs
// include it too.

#include <memory>
#include <string>

namespace tess::testing {

class TestPrompter {
public:
    static constexpr const char* kName = "org.gnome.keyring.SystemPrompter";

    explicit TestPrompter(std::string password);
    ~TestPrompter();
    TestPrompter(const TestPrompter&) = delete;
    TestPrompter& operator=(const TestPrompter&) = delete;

    // Took the prompter's name on the session bus.
    bool owned() const;
    // Password prompts shown so far; those shown and neither answered nor closed by the keyring;
    // the most that were up at one time.
    int shown() const;
    int up() const;
    int mostUpAtOnce() const;
    // The person answers every prompt that is up: types the password, or cancels.
    void answerShown(bool unlock);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tess::testing
