#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tess {

// Prints a secret field of a state as <redacted>, so test diffs and stray log lines never show it.
// Only whether it is absent or empty shows.
class Redacted {
public:
    explicit Redacted(const std::string& text) : shown_(shown(text.empty())) {}
    // Any optional text: a string, or a shared one.
    template <class Text>
    explicit Redacted(const std::optional<Text>& text) : shown_(!text ? "nullopt" : shown(text->empty())) {}

    friend std::ostream& operator<<(std::ostream& os, const Redacted& value) { return os << value.shown_; }

private:
    static const char* shown(bool empty) { return empty ? "\"\"" : "<redacted>"; }

    const char* shown_;
};

}  // namespace tess
