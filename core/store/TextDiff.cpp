#include "core/store/TextDiff.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

namespace tess {

namespace {

bool isOpen(char c) { return c == '{' || c == '['; }
bool isClose(char c) { return c == '}' || c == ']'; }

struct DiffLine {
    char mark; // ' ', '-', '+'
    std::string text;
};

std::vector<DiffLine> lcsDiff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> len(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            len[i][j] = a[i] == b[j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
        }
    }
    std::vector<DiffLine> out;
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            out.push_back({' ', a[i++]});
            ++j;
        } else if (len[i + 1][j] >= len[i][j + 1]) {
            out.push_back({'-', a[i++]});
        } else {
            out.push_back({'+', b[j++]});
        }
    }
    while (i < n) out.push_back({'-', a[i++]});
    while (j < m) out.push_back({'+', b[j++]});
    return out;
}

} // namespace

std::vector<std::string> layOutValue(std::string_view printed) {
    std::vector<std::string> lines;
    std::string current;
    int depth = 0;
    bool quoted = false;
    auto flush = [&] {
        if (!current.empty()) lines.push_back(std::string(static_cast<std::size_t>(std::max(depth, 0)) * 2, ' ') + current);
        current.clear();
    };
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const char c = printed[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < printed.size()) current += printed[++i];
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            current += c;
        } else if (isOpen(c) && i + 1 < printed.size() && !isClose(printed[i + 1])) {
            current += c;
            flush();
            ++depth;
        } else if (isClose(c) && !(i > 0 && isOpen(printed[i - 1]))) {
            flush();
            --depth;
            current += c;
        } else if (c == ',') {
            current += c;
            flush();
            if (i + 1 < printed.size() && printed[i + 1] == ' ') ++i;
        } else {
            current += c;
        }
    }
    flush();
    return lines;
}

std::string diffValues(std::string_view expected, std::string_view actual) {
    constexpr std::size_t kContext = 3;
    constexpr std::size_t kMaxLines = 3000;
    const auto a = layOutValue(expected);
    const auto b = layOutValue(actual);
    std::ostringstream os;
    if (a.size() > kMaxLines || b.size() > kMaxLines) {
        os << "- " << expected << "\n+ " << actual << '\n';
        return os.str();
    }
    const auto lines = lcsDiff(a, b);
    std::vector<bool> show(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].mark == ' ') continue;
        const std::size_t from = i >= kContext ? i - kContext : 0;
        const std::size_t to = std::min(lines.size(), i + kContext + 1);
        for (std::size_t k = from; k < to; ++k) show[k] = true;
    }
    bool skipped = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!show[i]) {
            skipped = true;
            continue;
        }
        if (skipped) os << "  …\n";
        skipped = false;
        os << lines[i].mark << ' ' << lines[i].text << '\n';
    }
    if (skipped) os << "  …\n";
    return os.str();
}

} // namespace tess
