#include "core/foundation/LocalDate.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "core/foundation/RecentlyUsed.h"

namespace tess {
namespace {

// Beyond about 3 million years either way a time is no moment anything was made.
constexpr double kFarthestSeconds = 1e14;
// Locales and time zones whose format is kept: a user has one, tests a few.
constexpr std::size_t kKeptFormats = 4;

bool isPosixDefault(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    std::string lower(base);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.empty() || lower == "c" || lower == "posix";
}

icu::Locale localeNamed(std::string_view name) {
    // The C locale is the programmer's English, as ICU itself reads it.
    if (isPosixDefault(name)) return icu::Locale("en_US_POSIX");
    // POSIX names carry a character set and a modifier ("de_DE.UTF-8@euro") that ICU folds away.
    return icu::Locale::createCanonical(std::string(name).c_str());
}

std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view name) {
    if (name.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
}

// The locale's pattern for the date in `zone`; null when ICU has none.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(std::string_view locale, std::string_view timeZone) {
    const icu::Locale where = localeNamed(locale);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status) || !patterns) return nullptr;
    const icu::UnicodeString pattern = patterns->getBestPattern(icu::UnicodeString(u"yMMMd"), status);
    if (U_FAILURE(status)) return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<icu::TimeZone> zone = zoneNamed(timeZone);
    if (!zone) return nullptr;
    format->adoptTimeZone(zone.release());
    return format;
}

// The format for a locale and time zone, made once: making its pattern generator takes
// milliseconds, and a history shows a date on every row. The last few are kept for each thread, as
// an ICU format is not for use from two threads at once.
icu::SimpleDateFormat* formatFor(std::string_view locale, std::string_view timeZone) {
    using Key = std::pair<std::string, std::string>;
    thread_local RecentlyUsed<Key, std::unique_ptr<icu::SimpleDateFormat>> kept(kKeptFormats);
    Key key(locale, timeZone);
    if (std::unique_ptr<icu::SimpleDateFormat>* held = kept.find(key)) return held->get();
    std::unique_ptr<icu::SimpleDateFormat> made = makeFormat(locale, timeZone);
    if (!made) return nullptr;
    return kept.add(std::move(key), std::move(made)).get();
}

}  // namespace

std::string abbreviatedDate(double unixSeconds, std::string_view locale, std::string_view timeZone) {
    if (!std::isfinite(unixSeconds) || std::fabs(unixSeconds) > kFarthestSeconds) return {};
    icu::SimpleDateFormat* format = formatFor(locale, timeZone);
    if (!format) return {};
    icu::UnicodeString text;
    format->format(static_cast<UDate>(unixSeconds * 1000.0), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace tess
