#pragma once

#include "core/store/TestStore.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>

namespace tess::test {

// Reports TestStore failures as gtest failures at the line of the test that made the call.
inline TestFailureReporter gtestFailure() {
    return [](const std::string& message, const std::source_location& where) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message;
    };
}

} // namespace tess::test
