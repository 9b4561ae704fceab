#include "core/foundation/HttpDate.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "core/foundation/UtcTime.h"

namespace tess {
namespace {

constexpr std::array<std::string_view, 7> kShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads a date's text left to right; any mismatch leaves it failed for good.
class DateCursor {
public:
    explicit DateCursor(std::string_view text) : text_(text) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && pos_ == text_.size(); }

    DateCursor& expect(std::string_view literal) {
        if (ok_ && text_.substr(pos_, literal.size()) == literal) {
            pos_ += literal.size();
        } else {
            ok_ = false;
        }
        return *this;
    }

    // Exactly `count` ASCII digits.
    int number(std::size_t count) {
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = ok_ && pos_ < text_.size() ? text_[pos_] : '\0';
            if (c < '0' || c > '9') {
                ok_ = false;
                return 0;
            }
            value = value * 10 + (c - '0');
            ++pos_;
        }
        return value;
    }

    // asctime's day of the month: two digits, or a space and one.
    int paddedDay() {
        if (ok_ && pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
            return number(1);
        }
        return number(2);
    }

    // The index of the name that stands here.
    template <std::size_t N>
    int oneOf(const std::array<std::string_view, N>& names) {
        for (std::size_t i = 0; ok_ && i < N; ++i) {
            if (text_.substr(pos_, names[i].size()) == names[i]) {
                pos_ += names[i].size();
                return static_cast<int>(i);
            }
        }
        ok_ = false;
        return 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

struct DateFields {
    std::int64_t year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool leapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int lengthOfMonth(std::int64_t y, int m) {
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kLengths[m - 1];
}

// "HH:MM:SS"; a leap second (60) is allowed.
void readTimeOfDay(DateCursor& in, DateFields& f) {
    f.hour = in.number(2);
    in.expect(":");
    f.minute = in.number(2);
    in.expect(":");
    f.second = in.number(2);
}

std::optional<std::int64_t> toUnix(const DateCursor& in, const DateFields& f) {
    if (!in.atEnd()) return std::nullopt;
    if (f.day < 1 || f.day > lengthOfMonth(f.year, f.month)) return std::nullopt;
    if (f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
    return daysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<std::int64_t> imfFixdate(std::string_view text) {
    DateCursor in(text);
    DateFields f;
    in.oneOf(kShortDays);
    in.expect(", ");
    f.day = in.number(2);
    in.expect(" ");
    f.month = in.oneOf(kMonths) + 1;
    in.expect(" ");
    f.year = in.number(4);
    in.expect(" ");
    readTimeOfDay(in, f);
    in.expect(" GMT");
    return toUnix(in, f);
}

// The year of a Unix instant.
std::int64_t yearOf(double unixSeconds) {
    const auto days = static_cast<std::int64_t>(std::floor(unixSeconds / 86400.0));
    return civilMonthFromDays(days).year;
}

// "Sunday, 06-Nov-94 08:49:37 GMT"
std::optional<std::int64_t> rfc850Date(std::string_view text, double now) {
    DateCursor in(text);
    DateFields f;
    in.oneOf(kLongDays);
    in.expect(", ");
    f.day = in.number(2);
    in.expect("-");
    f.month = in.oneOf(kMonths) + 1;
    in.expect("-");
    const int twoDigits = in.number(2);
    in.expect(" ");
    readTimeOfDay(in, f);
    in.expect(" GMT");
    if (!in.ok() || !std::isfinite(now) || std::fabs(now) > 1e15) return std::nullopt;
    const std::int64_t current = yearOf(now);
    const std::int64_t century = current - ((current % 100) + 100) % 100;
    f.year = century + twoDigits;
    if (f.year - current > 50) f.year -= 100;
    return toUnix(in, f);
}

// "Sun Nov  6 08:49:37 1994"
std::optional<std::int64_t> asctimeDate(std::string_view text) {
    DateCursor in(text);
    DateFields f;
    in.oneOf(kShortDays);
    in.expect(" ");
    f.month = in.oneOf(kMonths) + 1;
    in.expect(" ");
    f.day = in.paddedDay();
    in.expect(" ");
    readTimeOfDay(in, f);
    in.expect(" ");
    f.year = in.number(4);
    return toUnix(in, f);
}

}  // namespace

std::optional<std::int64_t> parseHttpDate(std::string_view text, double now) {
    // The three forms part at the day name: a comma right after three letters, after a long
    // name, or a space.
    if (text.size() > 3 && text[3] == ',') return imfFixdate(text);
    if (text.size() > 3 && text[3] == ' ') return asctimeDate(text);
    return rfc850Date(text, now);
}

}  // namespace tess
