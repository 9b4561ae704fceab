#pragma once

#include "core/store/ValuePrinter.h"

#include <ostream>
#include <string_view>

namespace tess {

// Helps write operator<< for a record: `return FieldPrinter(os, "State").field("text", s.text).end();`
class FieldPrinter {
public:
    FieldPrinter(std::ostream& os, std::string_view name) : os_(os) { os_ << name << '{'; }

    template<class T>
    FieldPrinter& field(std::string_view name, const T& value) {
        if (!first_) os_ << ", ";
        first_ = false;
        os_ << name << ": ";
        printValue(os_, value);
        return *this;
    }

    std::ostream& end() { return os_ << '}'; }

private:
    std::ostream& os_;
    bool first_ = true;
};

} // namespace tess
