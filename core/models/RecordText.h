#pragma once

#include <iosfwd>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tess {

// Prints a record for test diffs as `Name{json}`. Values under "secret", "password" and "apiKey" are
// never printed, so a failing test or a stray log line cannot leak them.
void printRecord(std::ostream& os, std::string_view typeName, nlohmann::json fields);

}  // namespace tess
