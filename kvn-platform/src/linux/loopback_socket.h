#pragma once

// TCP sockets on the loopback address: listening, connecting, lines in and out within a time
// limit, and who owns the other end of a connection.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"
#include "lib/unique_fd.h"

namespace kvn {

// A socket listening on 127.0.0.1:port (0: a free port the kernel picks); the error text when
// the port cannot be had.
Result<UniqueFd> listen_loopback(std::uint16_t port);

// The local port a socket is bound to; 0 when the kernel does not tell.
std::uint16_t socket_local_port(int fd);

// The next connection on a listening socket; none on an error, which errno tells.
UniqueFd accept_connection(int listener);

// Connects to 127.0.0.1:port within `limit`; no descriptor when that fails.
UniqueFd connect_loopback(std::uint16_t port, std::chrono::milliseconds limit);

// One line (without its newline) of at most `max_bytes` within `limit`. The end of the stream
// ends a line; nothing read gives "". None on time-out, error or an over-long line.
std::optional<std::string> receive_line(int fd, std::chrono::milliseconds limit, std::size_t max_bytes);

// Sends every byte, never raising SIGPIPE; a descriptor that is no socket is written to
// instead. False on an error.
bool send_all(int fd, std::string_view bytes);

// Sends what the socket takes at once, without waiting and without SIGPIPE; the rest is lost.
void send_without_waiting(int fd, std::string_view bytes);

// The uid that owns the other end of a loopback TCP connection accepted on `fd`, looked up in
// /proc/net/tcp and tcp6; none when the kernel does not tell.
std::optional<uid_t> loopback_peer_uid(int fd);
// The same lookup on a table's text, for the socket at local `port` talking to `peer_port`.
std::optional<uid_t> find_socket_uid(std::string_view table, std::uint16_t local_port, std::uint16_t remote_port);

}  // namespace kvn
