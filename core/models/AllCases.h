#pragma once

namespace tess {

// Listing order of an enumeration with raw values; each enumeration specialises EnumCases
// with a constexpr std::array `all` in its declaration order.
template <class E>
struct EnumCases;

template <class E>
constexpr auto allCases() {
    return EnumCases<E>::all;
}

}  // namespace tess
