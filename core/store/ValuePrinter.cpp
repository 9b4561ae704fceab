#include "core/store/ValuePrinter.h"

#include <cstdlib>
#include <cxxabi.h>

namespace tess {

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    if (text.rfind("tess::", 0) == 0) text.erase(0, 6);
    return text;
}

} // namespace tess
