#pragma once

#include <chrono>
#include <stop_token>
#include <string_view>

#include <sys/socket.h>

struct sockaddr_un;

namespace tess {

// Bounded waits on a nonblocking socket, for local peers that may never answer.

// Waits until `fd` is ready for `events` (poll's), the deadline passes or a stop comes: true
// when ready. The wait is sliced, so that a stop is noticed within a few tens of milliseconds.
bool waitUntilReady(int fd, short events, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop = {});

// Sends all of `bytes`, waiting for room as needed, until the deadline or a stop: false when the
// peer went away or the time ran out first.
bool sendAllBefore(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop = {});

// Connects the nonblocking socket `fd` to the local socket at `address` (`length` bytes of it). A
// listener whose queue is full answers EAGAIN, and room comes only as it accepts, which nothing
// signals: the connect is asked again until the deadline or a stop. 0 once connected, else the
// error of the last try (EAGAIN when the queue stayed full, ECANCELED on a stop).
int connectLocalBefore(int fd, const sockaddr_un& address, socklen_t length, std::chrono::steady_clock::time_point deadline,
                       const std::stop_token& stop = {});

}  // namespace tess
