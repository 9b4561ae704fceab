#pragma once

#include <cstdint>
#include <unordered_set>

namespace tess {

// The ids of the messages a stream holds, so that a repeated event is found without a scan.
// Derived from the message list and always written with it: equality is the list's business, so
// two indexes always compare equal.
class MessageIdIndex {
public:
    // False when the id was held already.
    bool insert(std::int64_t id) { return ids_.insert(id).second; }
    bool contains(std::int64_t id) const { return ids_.contains(id); }
    std::size_t size() const { return ids_.size(); }

    bool operator==(const MessageIdIndex&) const { return true; }

private:
    std::unordered_set<std::int64_t> ids_;
};

}  // namespace tess
