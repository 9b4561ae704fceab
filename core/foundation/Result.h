#pragma once

#include <utility>
#include <variant>

namespace tess {

// Either a value or an error; response actions carry one of these.
// For an operation without a value use Result<std::monostate, E>.
template <class T, class E>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return storage_.index() == 0; }

    // Accessing the wrong side throws std::bad_variant_access.
    const T& value() const& { return std::get<0>(storage_); }
    T& value() & { return std::get<0>(storage_); }
    T&& value() && { return std::get<0>(std::move(storage_)); }
    const E& error() const& { return std::get<1>(storage_); }
    E& error() & { return std::get<1>(storage_); }
    E&& error() && { return std::get<1>(std::move(storage_)); }

    bool operator==(const Result&) const = default;

private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> tag, V&& v) : storage_(tag, std::forward<V>(v)) {}

    std::variant<T, E> storage_;
};

} // namespace tess
