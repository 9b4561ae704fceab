#include "core/api/BodySource.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tess {

BodySource BodySource::fromBytes(std::string bytes) {
    struct State {
        std::string bytes;
        std::size_t offset = 0;
    };
    auto state = std::make_shared<State>();
    state->bytes = std::move(bytes);
    BodySource source;
    source.size = state->bytes.size();
    source.read = [state](std::span<std::uint8_t> buffer) {
        std::size_t count = std::min(buffer.size(), state->bytes.size() - state->offset);
        std::memcpy(buffer.data(), state->bytes.data() + state->offset, count);
        state->offset += count;
        return count;
    };
    source.rewind = [state] {
        state->offset = 0;
        return true;
    };
    return source;
}

}  // namespace tess
