#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tess {

// Prints a secret field of a state as <redacted>, so test diffs and stray log lines never show it.
// Only whether it is absent or empty shows.
class Redacted {
public:
    explicit Redacted(const std::string& text) : shown_(text.empty() ? "\"\"" : "<redacted>") {}
    explicit Redacted(const std::optional<std::string>& text)
        : shown_(!text ? "nullopt" : text->empty() ? "\"\"" : "<redacted>") {}

    friend std::ostream& operator<<(std::ostream& os, const Redacted& value) { return os << value.shown_; }

private:
    const char* shown_;
};

}  // namespace tess
