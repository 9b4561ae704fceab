#pragma once

namespace tess {

// One visitor made of several lambdas, for std::visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace tess
