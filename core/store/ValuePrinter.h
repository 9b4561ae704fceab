#pragma once

#include <cstddef>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "core/foundation/Result.h"

namespace tess {

// Readable rendering of state and action values for test failures. Uses a type's operator<< when
// it has one; strings are quoted; optionals, variants and vectors are rendered element by element;
// anything else shows its type name.
std::string readableTypeName(const std::type_info& type);

template<class T>
void printValue(std::ostream& os, const T& value);

namespace detail {

template<class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template<class T> struct IsOptional : std::false_type {};
template<class T> struct IsOptional<std::optional<T>> : std::true_type {};
template<class T> struct IsVariant : std::false_type {};
template<class... T> struct IsVariant<std::variant<T...>> : std::true_type {};
template<class T> struct IsVector : std::false_type {};
template<class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template<class T> struct IsMap : std::false_type {};
template<class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template<class T> struct IsResult : std::false_type {};
template<class T, class E> struct IsResult<Result<T, E>> : std::true_type {};

} // namespace detail

template<class T>
void printValue(std::ostream& os, const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        os << std::quoted(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        os << (value ? "true" : "false");
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value) printValue(os, *value);
        else os << "nullopt";
    } else if constexpr (detail::IsVariant<T>::value) {
        std::visit([&os](const auto& alternative) { printValue(os, alternative); }, value);
    } else if constexpr (detail::IsVector<T>::value) {
        os << '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) os << ", ";
            printValue(os, value[i]);
        }
        os << ']';
    } else if constexpr (detail::IsMap<T>::value) {
        os << '{';
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) os << ", ";
            first = false;
            printValue(os, k);
            os << ": ";
            printValue(os, v);
        }
        os << '}';
    } else if constexpr (detail::IsResult<T>::value) {
        os << (value.ok() ? "success(" : "failure(");
        if (value.ok()) printValue(os, value.value());
        else printValue(os, value.error());
        os << ')';
    } else if constexpr (std::is_same_v<T, std::monostate>) {
        os << "()";
    } else if constexpr (std::is_enum_v<T> && !detail::Streamable<T>) {
        os << readableTypeName(typeid(T)) << '(' << static_cast<long long>(value) << ')';
    } else if constexpr (detail::Streamable<T>) {
        os << value;
    } else {
        os << readableTypeName(typeid(T));
    }
}

template<class T>
std::string describe(const T& value) {
    std::ostringstream os;
    printValue(os, value);
    return os.str();
}

} // namespace tess
