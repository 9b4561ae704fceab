#pragma once

#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace tess {

// Names a group of cancellable effects: a value of an enumeration the feature declares, e.g.
// `enum class CancelID { reader };`. Ids of different enumerations never match.
class CancelId {
public:
    template<class E>
        requires std::is_enum_v<E>
    CancelId(E value) // NOLINT: implicit on purpose, features pass their enum values
        : type_(typeid(E)), value_(static_cast<std::int64_t>(value)) {}

    bool operator==(const CancelId&) const = default;

private:
    std::type_index type_;
    std::int64_t value_;
};

} // namespace tess
