#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

namespace tess {

// One keyring operation at a time. A locked keyring shows its unlock prompt to whichever
// operation asks it first, and a desktop keyring must never be asked for a second prompt while
// one is up. The next operation then finds the keyring open. A caller waiting its turn leaves at
// once when its stop or the app's quit comes.
class KeyringTurn {
public:
    // What an operation leaves behind when it ends before the keyring has finished with it: an
    // unlock prompt still up, which only the person at it ends. The next holder waits for it as
    // for the turn itself.
    class Leftover {
    public:
        virtual ~Leftover() = default;
        // True once the keyring has finished with it, or its own bound has passed. False at once
        // when `stop` or `quit` comes first; it is then kept for the next holder.
        virtual bool settle(const std::stop_token& stop, const std::stop_token& quit) = 0;
    };

    // The turn, while this lives; held() is false when a stop came before the turn did.
    class Held {
    public:
        Held(KeyringTurn& turn, const std::stop_token& stop, const std::stop_token& quit);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        bool held() const { return held_; }
        // Hands on, with the turn, what the keyring has not finished with.
        void leave(std::unique_ptr<Leftover> leftover) { left_ = std::move(leftover); }

    private:
        void release();

        KeyringTurn& turn_;
        bool held_ = false;
        std::unique_ptr<Leftover> left_;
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
    std::unique_ptr<Leftover> leftover_;   // set and read by the one who has taken the turn
};

}  // namespace tess
