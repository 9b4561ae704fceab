#include "core/streams/SseEventAssembler.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace tess {
namespace {

constexpr std::string_view kIdField = "id: ";
constexpr std::string_view kDataField = "data: ";

}  // namespace

std::optional<SseEvent> SseEventAssembler::line(std::string_view line) {
    if (line.empty()) {
        std::optional<SseEvent> event;
        if (pendingData_) event = SseEvent{pendingEventId_, std::move(*pendingData_)};
        reset();
        return event;
    }
    if (dropping_) return std::nullopt;
    if (line.starts_with(kIdField)) {
        pendingEventId_ = parseEventId(line.substr(kIdField.size()));
    } else if (line.starts_with(kDataField)) {
        pendingData_ = std::string(line.substr(kDataField.size()));
    }
    return std::nullopt;
}

std::optional<SseEvent> SseEventAssembler::line(std::string&& line) {
    if (dropping_ || !line.starts_with(kDataField)) return this->line(std::string_view(line));
    line.erase(0, kDataField.size());  // in place: the data is not copied
    pendingData_ = std::move(line);
    return std::nullopt;
}

void SseEventAssembler::reset() {
    pendingEventId_.reset();
    pendingData_.reset();
    dropping_ = false;
}

void SseEventAssembler::dropEvent() {
    pendingEventId_.reset();
    pendingData_.reset();
    dropping_ = true;
}

std::optional<std::int64_t> SseEventAssembler::parseEventId(std::string_view text) {
    // from_chars takes a minus but no plus; a plus is allowed only before a digit.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value, 10);
    // Out of range gives no id, never a wrapped value.
    if (error != std::errc() || next != end) return std::nullopt;
    return value;
}

}  // namespace tess
