#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/streams/SseEvent.h"

namespace tess {

// Reads the lines of an event feed: "id: " and "data: " (with the one space) fill the event, an
// empty line ends it, every other line is ignored. Multi-line data is not joined: the last data
// line counts, and a later id line replaces an earlier one even when it holds no number. So an
// event's data is never longer than one line, which SseLineSplitter keeps within its
// kMaxLineLength; an event with a line beyond it is dropped whole (dropEvent).
class SseEventAssembler {
public:
    // Takes one line (without its break). At an empty line returns the event when it had a data
    // line; either way the event is then forgotten. A data line given as a view is copied; one
    // given as an rvalue string is kept without a copy.
    std::optional<SseEvent> line(std::string_view line);
    std::optional<SseEvent> line(std::string&& line);

    // Forgets the event being assembled (a new connection).
    void reset();

    // Drops the event being assembled: its lines up to the empty line that ends it are ignored,
    // and that line gives nothing. Its id, too, is never taken.
    void dropEvent();

    // The rest of an id line: an optional sign and decimal digits within int64, else nothing.
    static std::optional<std::int64_t> parseEventId(std::string_view text);

private:
    std::optional<std::int64_t> pendingEventId_;
    std::optional<std::string> pendingData_;
    bool dropping_ = false;
};

}  // namespace tess
