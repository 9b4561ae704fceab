#include "core/platform/KeyringTurn.h"

namespace tess {

void KeyringTurn::Wake::operator()() const noexcept {
    { std::lock_guard lock(turn->mutex_); }
    turn->changed_.notify_all();
}

KeyringTurn::Held::Held(KeyringTurn& turn, const std::stop_token& stop, const std::stop_token& quit) : turn_(turn) {
    {
        // Before the lock: a stop already made runs its callback here, at once.
        const std::stop_callback<Wake> onStop(stop, Wake{&turn_});
        const std::stop_callback<Wake> onQuit(quit, Wake{&turn_});
        std::unique_lock lock(turn_.mutex_);
        turn_.changed_.wait(lock, [&] { return !turn_.taken_ || stop.stop_requested() || quit.stop_requested(); });
        if (turn_.taken_) return;
        turn_.taken_ = true;
    }
    // The one before left the keyring busy with its prompt: this waits for it as for the turn.
    if (turn_.leftover_ && !turn_.leftover_->settle(stop, quit)) {
        release();
        return;
    }
    turn_.leftover_.reset();
    held_ = true;
}

KeyringTurn::Held::~Held() {
    if (held_) release();
}

void KeyringTurn::Held::release() {
    {
        std::lock_guard lock(turn_.mutex_);
        if (left_) turn_.leftover_ = std::move(left_);
        turn_.taken_ = false;
    }
    turn_.changed_.notify_all();
}

}  // namespace tess
