// Hex decoding of outside text: never crashes, and whatever decodes encodes back to the same
// digits (lowercased).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/foundation/Hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = tess::hexDecode(text);
    if (!bytes) return 0;
    if (bytes->size() * 2 != size) std::abort();
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tess::hexEncode(*bytes) != lower) std::abort();
    return 0;
}
