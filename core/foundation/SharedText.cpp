#include "core/foundation/SharedText.h"

#include <iomanip>
#include <ostream>
#include <utility>

namespace tess {

SharedText::SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}

SharedText::SharedText(const char* text) : SharedText(std::string(text)) {}

const std::string& SharedText::str() const {
    static const std::string kEmpty;
    return text_ ? *text_ : kEmpty;
}

bool SharedText::operator==(const SharedText& other) const { return text_ == other.text_ || str() == other.str(); }

std::ostream& operator<<(std::ostream& os, const SharedText& text) { return os << std::quoted(text.str()); }

}  // namespace tess
