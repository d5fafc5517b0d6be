#include "linux/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "io/whole_file.h"

namespace kvn {

Result<UniqueFd> listen_loopback(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fail(std::strerror(errno));
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd.get(), 16) != 0) {
        return fail(std::strerror(errno));
    }
    return fd;
}

std::uint16_t socket_local_port(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

UniqueFd accept_connection(int listener) {
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
}

UniqueFd connect_loopback(std::uint16_t port, std::chrono::milliseconds limit) {
    UniqueFd owned(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!owned) return owned;
    const int fd = owned.get();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return UniqueFd();
        pollfd wait{fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&wait, 1, static_cast<int>(limit.count()));
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        if (ready <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return UniqueFd();
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return owned;
}

std::optional<std::string> receive_line(int fd, std::chrono::milliseconds limit, std::size_t max_bytes) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + limit;
    std::string bytes;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - clock::now());
        if (left.count() <= 0) return std::nullopt;
        struct timeval timeout {};
        timeout.tv_sec = static_cast<time_t>(left.count() / 1000000);
        timeout.tv_usec = static_cast<suseconds_t>(std::max<std::int64_t>(left.count() % 1000000, 1));
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0 || byte == '\n') break;
        if (bytes.size() >= max_bytes) return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t m = ::write(fd, bytes.data(), bytes.size());
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(m));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void send_without_waiting(int fd, std::string_view bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::optional<uid_t> find_socket_uid(std::string_view table, std::uint16_t local_port, std::uint16_t remote_port) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        long long uid = -1;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        auto port_of = [](const std::string& address) -> std::optional<unsigned> {
            const auto colon = address.rfind(':');
            if (colon == std::string::npos) return std::nullopt;
            unsigned value = 0;
            const char* first = address.data() + colon + 1;
            const char* last = address.data() + address.size();
            const auto [end, error] = std::from_chars(first, last, value, 16);
            if (error != std::errc() || end != last) return std::nullopt;
            return value;
        };
        if (port_of(local) == local_port && port_of(remote) == remote_port && uid >= 0) {
            return static_cast<uid_t>(uid);
        }
    }
    return std::nullopt;
}

std::optional<uid_t> loopback_peer_uid(int fd) {
    sockaddr_storage peer{}, own{};
    socklen_t peer_length = sizeof peer, own_length = sizeof own;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) return std::nullopt;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &own_length) != 0) return std::nullopt;
    if (peer.ss_family != AF_INET || own.ss_family != AF_INET) return std::nullopt;
    const auto peer_port = ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
    const auto own_port = ntohs(reinterpret_cast<sockaddr_in*>(&own)->sin_port);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const auto text = read_whole_file(table, WholeFileRead{.max_bytes = socket_table_max_bytes});
        if (!text) continue;
        if (auto uid = find_socket_uid(*text, peer_port, own_port)) return uid;
    }
    return std::nullopt;
}

}  // namespace kvn
