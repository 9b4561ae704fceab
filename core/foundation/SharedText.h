#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace tess {

// A text that never changes once made, so that copies share it instead of duplicating it: a long
// one can sit in a reply, an action, a state and a view's last-seen value for the cost of one.
// Equal when the texts are; two copies of one text compare without reading it.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text);
    SharedText(const char* text);

    const std::string& str() const;
    bool empty() const { return str().empty(); }

    bool operator==(const SharedText& other) const;

private:
    std::shared_ptr<const std::string> text_;  // null for the empty text
};

// Quoted, as a string is in test failures.
std::ostream& operator<<(std::ostream& os, const SharedText& text);

}  // namespace tess
