#pragma once
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tess {

// One keyring operation at a time. A locked keyring shows its unlock prompt to whichever
// operation asks it first, and a desktop keyring must never be asked for a second prompt while
// one is up (one daemon aborts on its own assertion). The next operation then finds the keyring
// open. A caller waiting its turn leaves at once when its stop or the app's quit comes.
class KeyringTurn {
public:
    // The turn, while this lives; held() is false when a stop came before the turn did.
    class Held {
    public:
        Held(KeyringTurn& turn, const std::stop_token& stop, const std::stop_token& quit);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        bool held() const { return held_; }

    private:
        KeyringTurn& turn_;
        bool held_ = false;
    };

private:
    // Wakes the waiters from the thread that fires a stop.
    struct Wake {
        KeyringTurn* turn;
        void operator()() const noexcept;
    };

    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool taken_ = false;
};

}  // namespace tess
