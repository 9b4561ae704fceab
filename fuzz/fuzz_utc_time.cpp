// Time texts from the service: the parsers return nullopt for anything malformed, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/foundation/UtcTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tess::parseSqlUtc(text);
    for (const bool assumeUtc : {false, true}) {
        for (const bool fractional : {false, true}) {
            (void)tess::parseIso8601(text, assumeUtc, fractional);
        }
    }
    return 0;
}
