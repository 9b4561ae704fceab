#pragma once
// A request body of known size read in chunks, so large bodies never sit in memory whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tess {

struct BodySource {
    // Exactly this many bytes must be delivered.
    std::uint64_t size = 0;
    // Fills the front of `buffer` with the next bytes and returns how many; 0 only at the end.
    // May throw: the upload stops and the caller gets that exception unchanged.
    // Copies of a source share its reading position.
    std::function<std::size_t(std::span<std::uint8_t> buffer)> read;
    // Starts again from the first byte (needed only when a redirect resends the body);
    // empty or returning false when the source cannot.
    std::function<bool()> rewind;

    // A source over bytes held in memory.
    static BodySource fromBytes(std::string bytes);
};

}  // namespace tess
