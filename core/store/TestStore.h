#pragma once

#include "core/foundation/Unimplemented.h"
#include "core/store/Dependencies.h"
#include "core/store/EffectPool.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TextDiff.h"
#include "core/store/ValuePrinter.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <sstream>
#include <string>
#include <utility>

namespace tess {

// Receives a test failure: a message and where in the test it belongs. tests/support/GTestFailure.h
// turns it into a gtest failure.
using TestFailureReporter = std::function<void(const std::string& message, const std::source_location& where)>;

// Drives a reducer the way a test wants to see it: every action the test sends and every action an
// effect sends back are checked one by one, with the whole state compared after each.
//
//   TestStore<State, Action> store(State{}, &Feature::reduce, deps, gtestFailure());
//   store.send(Submit{}, [](State& s) { s.isLoading = true; });
//   store.receive(Response{...}, [](State& s) { s.isLoading = false; s.items = {...}; });
//
// The expected mutation is applied to a copy of the last checked state; any difference to the
// real state fails the test with a diff ("-" expected, "+" actual). receive() waits for effects
// (up to timeout()) and drives the main-thread queue itself. finish() (or the destructor) fails
// the test when actions were received but not checked, or effects are still running. While the
// store lives, a dependency test value that the test did not set fails the test when called.
template<class State, class Action>
class TestStore {
public:
    using Reducer = typename Store<State, Action>::Reducer;
    using Mutation = std::function<void(State&)>;

    TestStore(State initial, Reducer reducer, Dependencies deps, TestFailureReporter reporter,
              std::source_location where = std::source_location::current())
        : created_(where), asserted_(initial), report_(makeReporter(std::move(reporter))),
          executor_(std::make_shared<ManualExecutor>()) {
        previousHandler_ = setUnimplementedHandler([report = report_, where](std::string_view what) {
            report("unimplemented dependency called: " + std::string(what), where);
        });
        typename Store<State, Action>::Options options;
        options.onEffectError = [report = report_, where](const std::string& what) {
            report("an effect threw: " + what, where);
        };
        store_ = std::make_unique<Store<State, Action>>(std::move(initial), wrap(std::move(reducer)),
                                                        std::move(deps), executor_, std::move(options));
    }

    ~TestStore() {
        if (!finished_) finish(created_);
        store_.reset();
        setUnimplementedHandler(std::move(previousHandler_));
    }

    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    void send(Action action, Mutation expected = {}, std::source_location where = std::source_location::current()) {
        if (!received_.empty()) {
            report_("must receive " + std::to_string(received_.size()) + " action(s) before sending " +
                        describe(action) + ":\n" + listReceived(),
                    where);
            asserted_ = received_.back().state;
            received_.clear();
        }
        State want = asserted_;
        if (expected) expected(want);
        sending_ = true;
        sent_.reset();
        try {
            store_->send(std::move(action));
        } catch (...) {
            sending_ = false;
            throw;
        }
        sending_ = false;
        if (!sent_) return; // cannot happen: the store reduces what it is sent
        compare(want, sent_->state, "after sending " + describe(sent_->action), where);
        asserted_ = std::move(sent_->state);
        sent_.reset();
    }

    void receive(Action expectedAction, Mutation expected = {},
                 std::source_location where = std::source_location::current()) {
        const auto deadline = std::chrono::steady_clock::now() + timeout_;
        while (received_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !executor_->waitAndRunOne(left)) break;
        }
        if (received_.empty()) {
            report_("expected to receive " + describe(expectedAction) + ", but no action arrived", where);
            return;
        }
        Step step = std::move(received_.front());
        received_.pop_front();
        if (!(step.action == expectedAction)) {
            report_("received an unexpected action:\n  expected: " + describe(expectedAction) +
                        "\n  received: " + describe(step.action),
                    where);
            asserted_ = std::move(step.state);
            return;
        }
        State want = asserted_;
        if (expected) expected(want);
        compare(want, step.state, "after receiving " + describe(step.action), where);
        asserted_ = std::move(step.state);
    }

    // Lets running effects finish (up to timeout()), then fails for unchecked actions and effects
    // that still run.
    void finish(std::source_location where = std::source_location::current()) {
        finished_ = true;
        const auto deadline = std::chrono::steady_clock::now() + timeout_;
        for (;;) {
            executor_->runUntilIdle();
            if (store_->runningEffectCount() == 0) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            executor_->waitAndRunOne(left);
        }
        if (!received_.empty()) {
            report_(std::to_string(received_.size()) + " received action(s) were not checked:\n" + listReceived(), where);
            received_.clear();
        }
        if (const auto running = store_->runningEffectCount(); running > 0) {
            report_(std::to_string(running) + " effect(s) still running at the end of the test", where);
        }
    }

    // The state as last checked by the test.
    const State& state() const { return asserted_; }

    // How long receive() and finish() wait for effects.
    std::chrono::milliseconds timeout() const { return timeout_; }
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    Store<State, Action>& store() { return *store_; }

private:
    struct Step {
        Action action;
        State state;
    };

    static TestFailureReporter makeReporter(TestFailureReporter reporter) {
        // Failures can come from effect threads; report one at a time.
        auto mutex = std::make_shared<std::mutex>();
        return [reporter = std::move(reporter), mutex](const std::string& message, const std::source_location& where) {
            std::lock_guard lock(*mutex);
            reporter(message, where);
        };
    }

    Reducer wrap(Reducer reducer) {
        return [this, reducer = std::move(reducer)](State& state, const Action& action, const Dependencies& deps) {
            Effect<Action> effect = reducer(state, action, deps);
            if (sending_ && !sent_) sent_.emplace(Step{action, state});
            else received_.push_back(Step{action, state});
            return effect;
        };
    }

    void compare(const State& want, const State& got, const std::string& when, const std::source_location& where) {
        if (want == got) return;
        const std::string wantText = describe(want);
        const std::string gotText = describe(got);
        std::ostringstream os;
        os << "state differs " << when << " (- expected, + actual):\n";
        if (wantText == gotText) os << "  (both print as " << wantText << "; their printing misses the difference)\n";
        else os << diffValues(wantText, gotText);
        report_(os.str(), where);
    }

    std::string listReceived() const {
        std::string list;
        for (const auto& step : received_) list += "  - " + describe(step.action) + "\n";
        return list;
    }

    std::source_location created_;
    State asserted_;
    TestFailureReporter report_;
    std::shared_ptr<ManualExecutor> executor_;
    UnimplementedHandler previousHandler_;
    std::unique_ptr<Store<State, Action>> store_;
    std::deque<Step> received_;
    std::optional<Step> sent_;
    bool sending_ = false;
    bool finished_ = false;
    std::chrono::milliseconds timeout_{std::chrono::seconds(10)};
};

} // namespace tess
