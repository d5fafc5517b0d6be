#include "base/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kvn {

namespace {

// The address and its length; none when the name does not fit.
std::optional<std::pair<sockaddr_un, socklen_t>> socket_address(const LocalAddress& address) {
    sockaddr_un raw{};
    raw.sun_family = AF_UNIX;
    if (address.name.empty() || address.name.size() > local_address_max_length()) return std::nullopt;
    char* target = raw.sun_path + (address.abstract ? 1 : 0);
    std::memcpy(target, address.name.data(), address.name.size());
    // A path ends with its NUL; an abstract name starts with one and is as long as it is.
    const std::size_t used = address.name.size() + 1;
    return std::pair{raw, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + used)};
}

std::optional<ucred> local_peer_credentials(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
        return std::nullopt;
    }
    // An end that never connected has no credentials: pid 0.
    if (credentials.pid == 0) return std::nullopt;
    return credentials;
}

}  // namespace

std::size_t local_address_max_length() {
    return sizeof(sockaddr_un{}.sun_path) - 1;
}

std::expected<UniqueFd, int> listen_local(const LocalAddress& address) {
    const auto raw = socket_address(address);
    if (!raw) return std::unexpected(ENAMETOOLONG);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::unexpected(errno);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&raw->first), raw->second) != 0 ||
        ::listen(fd.get(), 16) != 0) {
        return std::unexpected(errno);
    }
    return fd;
}

std::expected<UniqueFd, int> connect_local(const LocalAddress& address, std::chrono::milliseconds limit) {
    const auto raw = socket_address(address);
    if (!raw) return std::unexpected(ENAMETOOLONG);
    UniqueFd owned(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!owned) return std::unexpected(errno);
    const int fd = owned.get();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&raw->first), raw->second) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(errno);
        pollfd wait{fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&wait, 1, static_cast<int>(limit.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) return std::unexpected(ETIMEDOUT);
        int error = 0;
        socklen_t length = sizeof error;
        if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return std::unexpected(errno);
        if (error != 0) return std::unexpected(error);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return owned;
}

std::optional<uid_t> peer_uid(int fd) {
    const auto credentials = local_peer_credentials(fd);
    if (!credentials) return std::nullopt;
    return credentials->uid;
}

std::optional<pid_t> peer_pid(int fd) {
    const auto credentials = local_peer_credentials(fd);
    if (!credentials) return std::nullopt;
    return credentials->pid;
}

UniqueFd accept_connection(int listener) {
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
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

}  // namespace kvn
