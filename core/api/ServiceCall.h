#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "core/foundation/Result.h"
#include "core/models/TessAPIError.h"
#include "core/store/ValuePrinter.h"

namespace tess {

// Runs `call` and turns what it throws into the error of a service call: a TessAPIError stays as it
// is; any other exception becomes the network case with its description, and something that is not
// even a standard exception the network case with `unknownMessage`.
template <class T, class Call>
Result<T, TessAPIError> callService(Call&& call, std::string_view unknownMessage) {
    using Outcome = Result<T, TessAPIError>;
    try {
        return Outcome::success(std::forward<Call>(call)());
    } catch (const TessAPIError& error) {
        return Outcome::failure(error);
    } catch (const std::exception& error) {
        return Outcome::failure(TessAPIError::networkError(error.what()));
    } catch (...) {
        return Outcome::failure(TessAPIError::networkError(std::string(unknownMessage)));
    }
}

// Prints the outcome of a service call for test diffs: success(value) or failure(error).
template <class T>
std::ostream& printResult(std::ostream& os, const Result<T, TessAPIError>& result) {
    if (result.ok()) {
        os << "success(";
        printValue(os, result.value());
    } else {
        os << "failure(" << result.error();
    }
    return os << ')';
}

}  // namespace tess
