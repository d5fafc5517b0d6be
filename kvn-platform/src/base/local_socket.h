#pragma once

// Unix stream sockets of this machine: listening, connecting, who is at the other end, and
// lines in and out within a time limit.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lib/unique_fd.h"

namespace kvn {

// A socket's name: a path in the file system, or a name in the abstract namespace (no file;
// any local user may bind or reach it, so its peers must be checked).
struct LocalAddress {
    std::string name;
    bool abstract = false;
    bool operator==(const LocalAddress&) const = default;
};

// The longest path (or abstract name) a socket address holds.
std::size_t local_address_max_length();

// A listening socket at `address`; the errno when it cannot be had (EADDRINUSE: taken).
std::expected<UniqueFd, int> listen_local(const LocalAddress& address);

// Connects within `limit`; the errno when that fails (ECONNREFUSED: nobody listens, EAGAIN:
// the listener's queue is full, ETIMEDOUT: no answer in time).
std::expected<UniqueFd, int> connect_local(const LocalAddress& address, std::chrono::milliseconds limit);

// The uid of the process at the other end of a connected socket, as the kernel recorded it
// when that end connected or listened; none when the kernel does not tell.
std::optional<uid_t> peer_uid(int fd);
// The pid of that process, recorded the same way.
std::optional<pid_t> peer_pid(int fd);

// The next connection on a listening socket; none on an error, which errno tells.
UniqueFd accept_connection(int listener);

// One line (without its newline) of at most `max_bytes` within `limit`. The end of the stream
// ends a line; nothing read gives "". None on time-out, error or an over-long line.
std::optional<std::string> receive_line(int fd, std::chrono::milliseconds limit, std::size_t max_bytes);

// Sends every byte, never raising SIGPIPE; a descriptor that is no socket is written to
// instead. False on an error.
bool send_all(int fd, std::string_view bytes);

// Sends what the socket takes at once, without waiting and without SIGPIPE; the rest is lost.
void send_without_waiting(int fd, std::string_view bytes);

}  // namespace kvn
