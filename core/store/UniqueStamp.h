#pragma once

#include <cstdint>

namespace tess {

// A number never handed out before in this process (never 0). Used for the identity of presented
// child states and for the change stamps of tracked fields.
std::uint64_t nextUniqueStamp();

} // namespace tess
