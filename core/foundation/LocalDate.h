#pragma once

#include <string>
#include <string_view>

namespace tess {

// A moment as the user reads a date without its time: the locale's own pattern for an
// abbreviated month, the day and the year ("Nov 14, 2023", "14. Nov. 2023", "2023年11月14日").
// `locale` is a POSIX or ICU locale name ("de_DE", "ja_JP.UTF-8"; "C" reads as US English);
// `timeZone` an Olson name, or empty for the system's zone. Empty for a time that is no real
// moment (not finite, or millions of years away) or that ICU cannot format.
std::string abbreviatedDate(double unixSeconds, std::string_view locale, std::string_view timeZone = {});

}  // namespace tess
