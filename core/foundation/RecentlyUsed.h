#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <utility>

namespace tess {

// The values last used, up to a fixed count, by key: the one used longest ago goes first when a new
// one comes. Found by a walk over the few held, so meant for tens of values, not thousands. A
// reference to a value stays valid until that value is dropped (forgotten, or pushed out).
template <class Key, class Value>
class RecentlyUsed {
public:
    explicit RecentlyUsed(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

    // The value held for `key`, now the most recently used; null when none is.
    Value* find(const Key& key) {
        const auto held = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (held == entries_.end()) return nullptr;
        entries_.splice(entries_.end(), entries_, held);
        return &entries_.back().value;
    }

    // Holds `value` for `key` (which is not held), pushing out the one used longest ago when full.
    Value& add(Key key, Value value) {
        if (entries_.size() == capacity_) entries_.pop_front();
        entries_.push_back(Entry{std::move(key), std::move(value)});
        return entries_.back().value;
    }

    // The value for `key`, made by `make()` when none is held.
    template <class Make>
    Value& get(const Key& key, Make&& make) {
        if (Value* held = find(key)) return *held;
        return add(key, make());
    }

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    struct Entry {
        Key key;
        Value value;
    };

    std::size_t capacity_;
    std::list<Entry> entries_;
};

}  // namespace tess
