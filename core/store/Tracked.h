#pragma once

#include "core/store/UniqueStamp.h"
#include "core/store/ValuePrinter.h"

#include <cstdint>
#include <ostream>
#include <utility>

namespace tess {

// A large state field (a long list) that views can watch without comparing or copying it: every
// write goes through mutate() or assignment, which gives the field a new stamp. An observer of a
// Tracked field compares stamps only. Equality compares the values.
template<class T>
class Tracked {
public:
    Tracked() : stamp_(nextUniqueStamp()) {}
    Tracked(T value) : value_(std::move(value)), stamp_(nextUniqueStamp()) {}

    Tracked& operator=(T value) {
        value_ = std::move(value);
        stamp_ = nextUniqueStamp();
        return *this;
    }

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    // Write access; marks the field changed.
    T& mutate() {
        stamp_ = nextUniqueStamp();
        return value_;
    }

    std::uint64_t stamp() const { return stamp_; }

    bool operator==(const Tracked& other) const { return value_ == other.value_; }

    friend std::ostream& operator<<(std::ostream& os, const Tracked& tracked) {
        printValue(os, tracked.value_);
        return os;
    }

private:
    T value_{};
    std::uint64_t stamp_;
};

} // namespace tess
