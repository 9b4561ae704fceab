#pragma once

#include <chrono>
#include <stop_token>
#include <string_view>

namespace tess {

// Bounded waits on a nonblocking socket, for local peers that may never answer.

// Waits until `fd` is ready for `events` (poll's), the deadline passes or a stop comes: true
// when ready. The wait is sliced, so that a stop is noticed within a few tens of milliseconds.
bool waitUntilReady(int fd, short events, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop = {});

// Sends all of `bytes`, waiting for room as needed, until the deadline or a stop: false when the
// peer went away or the time ran out first.
bool sendAllBefore(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop = {});

}  // namespace tess
