#pragma once
#include <functional>
#include <string_view>

namespace tess {

// The keyring writes of sign-ins, one piece of work at a time in the order it was handed in, so
// that the keyring and "loginRememberMe" end with the last sign-in's choice. Work runs on the
// threads that hand it in: a caller that finds nobody running the queue runs it, and with it
// whatever arrives meanwhile; a caller that finds it running leaves its work and returns at once.
// One piece waits at most: a newer one replaces it.
struct KeychainWriteQueue {
    using Work = std::function<void()>;

    // Queues `work` behind the work now running, in place of any still waiting. True when nobody
    // runs the queue: the caller is then to call drain(), which runs this work.
    std::function<bool(Work work)> enqueue;
    // As enqueue, but only when nothing waits: work already waiting is kept and `work` is dropped.
    std::function<bool(Work work)> enqueueUnlessWaiting;
    // As enqueue, and then writes `intent` under the queue's lock: what a sign-in's choice must have
    // on disk before its outcome is delivered, while earlier work may still run. That work's
    // record, written through recordUnlessOverruled, thus never lands after the intent.
    std::function<bool(Work work, Work intent)> enqueueWithIntent;
    // Writes `record` (what work notes once the keyring holds its choice) under the queue's lock,
    // unless a later sign-in's intent was written since this work began: the later work decides
    // then. True when it was written.
    std::function<bool(Work record)> recordUnlessOverruled;
    // Runs queued work until none waits. Only for a caller that enqueue answered true. The work
    // catches its own failures.
    std::function<void()> drain;

    static constexpr std::string_view dependencyKey = "keychainWriteQueue";

    // A queue of its own, shared by the copies of this value.
    static KeychainWriteQueue make();
    static KeychainWriteQueue liveValue() { return make(); }
    static KeychainWriteQueue testValue() { return make(); }
};

}  // namespace tess
