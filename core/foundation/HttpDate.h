#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tess {

// An HTTP date as RFC 9110 defines it -> Unix seconds: the IMF-fixdate ("Sun, 06 Nov 1994
// 08:49:37 GMT") and the two obsolete forms every recipient must still read, RFC 850 ("Sunday,
// 06-Nov-94 08:49:37 GMT") and asctime ("Sun Nov  6 08:49:37 1994"). Exactly those forms: names
// as written there (case counts), every field checked, nothing before or after. The day name is
// not compared with the date. `now` (Unix seconds) places RFC 850's two-digit year: a year more
// than 50 years ahead of now is taken from the century before.
std::optional<std::int64_t> parseHttpDate(std::string_view text, double now);

}  // namespace tess
