#pragma once

#include "core/store/UniqueStamp.h"
#include "core/store/ValuePrinter.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace tess {

// An optional child feature's state (a sheet that is shown or not). Assigning a state presents a
// fresh child: it gets a new identity, and the parent's ifLet cancels the effects the previous
// child started. Changing the child through * or -> keeps its identity. reset() dismisses it.
// Equality compares the states only, so tests can build expected states freely.
template<class T>
class OptionalChild {
public:
    OptionalChild() = default;
    OptionalChild(std::nullopt_t) {}
    OptionalChild(T value) : value_(std::move(value)), identity_(nextUniqueStamp()) {}

    OptionalChild& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    OptionalChild& operator=(T value) {
        value_ = std::move(value);
        identity_ = nextUniqueStamp();
        return *this;
    }

    void reset() {
        value_.reset();
        identity_ = 0;
    }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& value() { return value_.value(); }
    const T& value() const { return value_.value(); }

    // 0 when absent; a new number each time a state is assigned.
    std::uint64_t identity() const { return identity_; }

    bool operator==(const OptionalChild& other) const { return value_ == other.value_; }
    bool operator==(std::nullopt_t) const { return !value_; }

    friend std::ostream& operator<<(std::ostream& os, const OptionalChild& child) {
        printValue(os, child.value_);
        return os;
    }

private:
    std::optional<T> value_;
    std::uint64_t identity_ = 0;
};

} // namespace tess
