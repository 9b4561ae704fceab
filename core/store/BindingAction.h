#pragma once

#include "core/store/ValuePrinter.h"

#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

namespace tess {

// An action that writes one field of State and says which field it wrote:
//   BindingAction<State>::set(&State::title, "Groceries")
//   if (binding.is(&State::title)) ...
// Two bindings are equal when they write the same field with the same value.
template<class State>
class BindingAction {
public:
    template<class V, class U>
        requires std::is_constructible_v<V, U&&>
    static BindingAction set(V State::*field, U&& value) {
        return BindingAction(std::make_shared<const Write<V>>(field, V(std::forward<U>(value))));
    }

    template<class V>
    bool is(V State::*field) const {
        const auto* write = dynamic_cast<const Write<V>*>(write_.get());
        return write && write->field == field;
    }

    // The value written, when the binding writes `field`.
    template<class V>
    const V* value(V State::*field) const {
        const auto* write = dynamic_cast<const Write<V>*>(write_.get());
        return write && write->field == field ? &write->value : nullptr;
    }

    void apply(State& state) const { write_->apply(state); }

    bool operator==(const BindingAction& other) const { return write_->equals(*other.write_); }

    friend std::ostream& operator<<(std::ostream& os, const BindingAction& binding) {
        os << "binding(";
        binding.write_->print(os);
        return os << ')';
    }

private:
    struct AnyWrite {
        virtual ~AnyWrite() = default;
        virtual void apply(State&) const = 0;
        virtual bool equals(const AnyWrite&) const = 0;
        virtual void print(std::ostream&) const = 0;
    };

    template<class V>
    struct Write final : AnyWrite {
        Write(V State::*f, V v) : field(f), value(std::move(v)) {}
        void apply(State& state) const override { state.*field = value; }
        bool equals(const AnyWrite& other) const override {
            const auto* same = dynamic_cast<const Write<V>*>(&other);
            if (!same || same->field != field) return false;
            if constexpr (std::equality_comparable<V>) return same->value == value;
            else return false;
        }
        void print(std::ostream& os) const override { printValue(os, value); }

        V State::*field;
        V value;
    };

    explicit BindingAction(std::shared_ptr<const AnyWrite> write) : write_(std::move(write)) {}

    std::shared_ptr<const AnyWrite> write_;
};

} // namespace tess
