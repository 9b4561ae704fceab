#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Breaks a printed value ("State{a: 1, b: [2, 3]}") into one line per field or element, indented
// by nesting. Text inside double quotes is left whole.
std::vector<std::string> layOutValue(std::string_view printed);

// A line diff of two printed values: "-" lines only in `expected`, "+" lines only in `actual`,
// unchanged lines kept for context around the changes.
std::string diffValues(std::string_view expected, std::string_view actual);

} // namespace tess
