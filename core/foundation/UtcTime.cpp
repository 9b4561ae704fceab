#include "core/foundation/UtcTime.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace tess {
namespace {

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// The date of a day counted from 1970-01-01, proleptic Gregorian.
void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

void appendDigits(std::string& out, std::int64_t value, int width) {
    char buffer[8];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<std::size_t>(width));
}

struct Fields {
    int year, month, day, hour, minute, second;
};

// "yyyy-MM-dd?HH:mm:ss" with `separator` between date and time; validates every field.
std::optional<std::int64_t> readDateTime(std::string_view text, char separator) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != separator ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const Fields f{*y, *mo, *d, *h, *mi, *s};
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month)) return std::nullopt;
    if (f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
    return daysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

} // namespace

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilMonth civilMonthFromDays(std::int64_t days) {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    return CivilMonth{year, month};
}

std::optional<std::int64_t> parseSqlUtc(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    return readDateTime(text, ' ');
}

std::optional<double> parseIso8601(std::string_view text, bool assumeUtcWhenNoZone, bool allowFractionalSeconds) {
    const auto base = readDateTime(text, 'T');
    if (!base) return std::nullopt;
    std::size_t pos = 19;
    double fraction = 0;
    if (allowFractionalSeconds && pos < text.size() && text[pos] == '.') {
        ++pos;
        double scale = 0.1;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    const std::string_view zone = text.substr(pos);
    std::int64_t offset = 0;
    if (zone.empty()) {
        if (!assumeUtcWhenNoZone) return std::nullopt;
    } else if (zone == "Z") {
        offset = 0;
    } else if (zone[0] == '+' || zone[0] == '-') {
        std::optional<int> hh = digits(zone, 1, 2), mm;
        if (zone.size() == 6 && zone[3] == ':') mm = digits(zone, 4, 2);
        else if (zone.size() == 5) mm = digits(zone, 3, 2);
        if (!hh || !mm || *hh > 23 || *mm > 59) return std::nullopt;
        offset = (zone[0] == '-' ? -1 : 1) * (*hh * 3600 + *mm * 60);
    } else {
        return std::nullopt;
    }
    return static_cast<double>(*base - offset) + fraction;
}

std::optional<std::string> formatIso8601(double unixSeconds) {
    // Whole seconds, rounded down; only years 0000 to 9999 have the four-digit form.
    constexpr double kFirst = -62167219200.0;  // 0000-01-01T00:00:00Z
    constexpr double kEnd = 253402300800.0;    // 10000-01-01T00:00:00Z
    const double floored = std::floor(unixSeconds);
    if (!(floored >= kFirst && floored < kEnd)) return std::nullopt;  // also NaN
    const auto seconds = static_cast<std::int64_t>(floored);
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0, day = 0;
    civilFromDays(days, year, month, day);
    std::string text;
    text.reserve(20);
    appendDigits(text, year, 4);
    text += '-';
    appendDigits(text, month, 2);
    text += '-';
    appendDigits(text, day, 2);
    text += 'T';
    appendDigits(text, rest / 3600, 2);
    text += ':';
    appendDigits(text, rest / 60 % 60, 2);
    text += ':';
    appendDigits(text, rest % 60, 2);
    text += 'Z';
    return text;
}

} // namespace tess
