#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "core/store/EffectPool.h"

namespace tess {

// Marks the point of no return in an effect body: from there on the work runs to its end,
// whatever happens to the effect. For steps whose loss loses data: the service accepted a note
// whose secret only the local record will keep, a file the service now holds, ...
//
//   auto finishing = MustFinish::begin(stop);
//   if (!finishing) return;                        // cancelled first: nothing was done
//   api.createNote(request, finishing->token());   // never stopped half-way
//   history.save(note);
//
// Before begin() the body honours `stop` (a dismissal, the app quitting). Once begun, neither
// cancelling the effect nor quitting stops the work: quitting cancels every effect and then waits,
// bounded, until the effect pool has drained (EffectPool::shutdown), so this work ends before the
// process does. What the body sends after a cancellation is dropped as usual.
class MustFinish {
public:
    // Nothing when `stop` has already fired.
    [[nodiscard]] static std::optional<MustFinish> begin(const std::stop_token& stop) {
        if (stop.stop_requested()) return std::nullopt;
        return MustFinish();
    }

    // For work that carries on past a point of no return already crossed, whose earlier part
    // ended in an action (saving what a finished creation returned): it runs whatever its own
    // effect's stop says, even when that fired before the body started.
    [[nodiscard]] static MustFinish carryOn() { return MustFinish(); }

    // The token for every blocking call of the rest of the work: it never fires.
    std::stop_token token() const { return {}; }

    // For a step of the work that waits on the user rather than on a peer (a keyring's unlock
    // prompt): it fires when the app quits, in order or from aside, which waits for work but not
    // for a person; a cancelled effect does not fire it.
    std::stop_token quitToken() const { return quit_; }

private:
    MustFinish() : quit_(EffectPool::quitToken()), hold_(EffectPool::holdFinishing()) {}

    std::stop_token quit_;
    std::shared_ptr<void> hold_;   // a quit from outside the event loop waits while it lives
};

} // namespace tess
