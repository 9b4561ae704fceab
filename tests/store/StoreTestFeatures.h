#pragma once

#include "core/store/BindingAction.h"
#include "core/store/Compose.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/FieldPrinter.h"
#include "core/store/Gate.h"
#include "core/store/OptionalChild.h"
#include "core/store/ResetChild.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

// Small features the store tests drive.
namespace tess::storetest {

// A child that counts, loads through an effect and can be told to wait on a gate.
struct Counter {
    struct State {
        int count = 0;
        std::string label;
        bool operator==(const State&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const State& s) {
            return FieldPrinter(os, "Counter").field("count", s.count).field("label", s.label).end();
        }
    };
    struct Increment { bool operator==(const Increment&) const = default; };
    struct Load { Gate gate; bool operator==(const Load&) const { return true; } };
    struct Loaded { int value = 0; bool operator==(const Loaded&) const = default; };
    // A feed under a cancellation id: reports 7 at once, then waits on the gate and reports 8.
    struct Feed { Gate gate; bool operator==(const Feed&) const { return true; } };
    using Action = std::variant<Increment, Load, Loaded, Feed>;

    enum class CancelID { feed };

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies&) {
        if (std::holds_alternative<Increment>(action)) {
            ++state.count;
        } else if (const auto* load = std::get_if<Load>(&action)) {
            return Effect<Action>::run([gate = load->gate](Send<Action> send, std::stop_token stop) {
                if (!gate.wait(stop)) return;
                send(Loaded{42});
            });
        } else if (const auto* feed = std::get_if<Feed>(&action)) {
            return Effect<Action>::run([gate = feed->gate](Send<Action> send, std::stop_token stop) {
                       send(Loaded{7});
                       if (!gate.wait(stop)) return;
                       send(Loaded{8});
                   })
                .cancellable(CancelID::feed, true);
        } else if (const auto* loaded = std::get_if<Loaded>(&action)) {
            state.count = loaded->value;
        }
        return Effect<Action>::none();
    }
};

inline std::ostream& operator<<(std::ostream& os, const Counter::Increment&) { return os << "Increment"; }
inline std::ostream& operator<<(std::ostream& os, const Counter::Load&) { return os << "Load"; }
inline std::ostream& operator<<(std::ostream& os, const Counter::Feed&) { return os << "Feed"; }
inline std::ostream& operator<<(std::ostream& os, const Counter::Loaded& a) { return os << "Loaded(" << a.value << ")"; }

} // namespace tess::storetest

namespace tess::storetest {

// A parent with every kind of stage; each stage appends its name to `trail` so tests see the order.
struct Parent {
    struct State {
        std::string title;
        Counter::State always;
        OptionalChild<Counter::State> sheet;
        std::vector<std::string> trail;
        bool operator==(const State&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const State& s) {
            return FieldPrinter(os, "Parent")
                .field("title", s.title)
                .field("always", s.always)
                .field("sheet", s.sheet)
                .field("trail", s.trail)
                .end();
        }
    };
    struct Always { Counter::Action action; bool operator==(const Always&) const = default; };
    struct Sheet { Counter::Action action; bool operator==(const Sheet&) const = default; };
    struct ShowSheet { bool operator==(const ShowSheet&) const = default; };
    struct ShowFreshSheet { bool operator==(const ShowFreshSheet&) const = default; };
    struct RenameSheet { bool operator==(const RenameSheet&) const = default; };
    struct HideSheet { bool operator==(const HideSheet&) const = default; };
    struct ResetAlways { bool operator==(const ResetAlways&) const = default; };
    struct Ping { int n = 0; bool operator==(const Ping&) const = default; };
    using Action = std::variant<BindingAction<State>, Always, Sheet, ShowSheet, ShowFreshSheet, RenameSheet,
                                HideSheet, ResetAlways, Ping>;

    // The child reducer, noting in the child's label that it ran.
    static auto trailing(std::string name) {
        return [name](Counter::State& child, const Counter::Action& action, const Dependencies& deps) {
            child.label += name + ";";
            return Counter::reduce(child, action, deps);
        };
    }

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps)
            .binding()
            .scope(&State::always, &Always::action, trailing("always"))
            .ifLet(&State::sheet, &Sheet::action, trailing("sheet"))
            .then(own);
    }

    static Effect<Action> own(State& state, const Action& action, const Dependencies&) {
        if (const auto* binding = std::get_if<BindingAction<State>>(&action)) {
            state.trail.push_back(binding->is(&State::title) ? "own saw title=" + state.title : "own saw binding");
        } else if (std::holds_alternative<ShowSheet>(action)) {
            state.sheet = Counter::State{};
        } else if (std::holds_alternative<ShowFreshSheet>(action)) {
            state.sheet = Counter::State{state.sheet ? state.sheet->count : 0, {}};
        } else if (std::holds_alternative<RenameSheet>(action)) {
            if (state.sheet) state.sheet->label = "renamed";
        } else if (std::holds_alternative<HideSheet>(action)) {
            state.sheet.reset();
        } else if (std::holds_alternative<ResetAlways>(action)) {
            return resetChild<Action>(state.always, &Always::action);
        } else if (std::holds_alternative<Sheet>(action)) {
            state.trail.push_back("own saw sheet count " + std::to_string(state.sheet ? state.sheet->count : -1));
        } else if (const auto* ping = std::get_if<Ping>(&action)) {
            state.trail.push_back("ping " + std::to_string(ping->n));
        }
        return Effect<Action>::none();
    }
};

inline std::ostream& operator<<(std::ostream& os, const Parent::Always& a) { printValue(os << "Always(", a.action); return os << ')'; }
inline std::ostream& operator<<(std::ostream& os, const Parent::Sheet& a) { printValue(os << "Sheet(", a.action); return os << ')'; }
inline std::ostream& operator<<(std::ostream& os, const Parent::Ping& a) { return os << "Ping(" << a.n << ')'; }

// A root whose state is an enumeration of two cases, each a Counter.
struct Root {
    struct SignedOut {
        Counter::State counter;
        bool operator==(const SignedOut&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const SignedOut& s) {
            return FieldPrinter(os, "SignedOut").field("counter", s.counter).end();
        }
    };
    struct SignedIn {
        Counter::State counter;
        bool operator==(const SignedIn&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const SignedIn& s) {
            return FieldPrinter(os, "SignedIn").field("counter", s.counter).end();
        }
    };
    using State = std::variant<SignedOut, SignedIn>;

    struct Out { Counter::Action action; bool operator==(const Out&) const = default; };
    struct In { Counter::Action action; bool operator==(const In&) const = default; };
    struct SignIn { bool operator==(const SignIn&) const = default; };
    struct SignOutFresh { bool operator==(const SignOutFresh&) const = default; };
    using Action = std::variant<Out, In, SignIn, SignOutFresh>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps)
            .ifCaseLet<SignedOut>(&Out::action, outReducer)
            .ifCaseLet<SignedIn>(&In::action, inReducer)
            .then(own);
    }

    static Effect<Counter::Action> outReducer(SignedOut& s, const Counter::Action& a, const Dependencies& d) {
        return Counter::reduce(s.counter, a, d);
    }
    static Effect<Counter::Action> inReducer(SignedIn& s, const Counter::Action& a, const Dependencies& d) {
        return Counter::reduce(s.counter, a, d);
    }

    static Effect<Action> own(State& state, const Action& action, const Dependencies&) {
        if (std::holds_alternative<In>(action) && std::holds_alternative<SignedOut>(state)) {
            std::get<SignedOut>(state).counter.label = "root saw a signed-in action";
        }
        if (std::holds_alternative<SignIn>(action)) state = SignedIn{};
        else if (std::holds_alternative<SignOutFresh>(action)) state = SignedOut{};
        return Effect<Action>::none();
    }
};

inline std::ostream& operator<<(std::ostream& os, const Root::Out& a) { printValue(os << "Out(", a.action); return os << ')'; }
inline std::ostream& operator<<(std::ostream& os, const Root::In& a) { printValue(os << "In(", a.action); return os << ')'; }

} // namespace tess::storetest
