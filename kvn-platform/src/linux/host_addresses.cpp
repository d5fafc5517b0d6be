#include "linux/host_addresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace kvn {

std::vector<std::string> resolve_host_addresses(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* item = found; item != nullptr; item = item->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (item->ai_family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr;
        if (item->ai_family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(item->ai_addr)->sin6_addr;
        if (raw != nullptr && ::inet_ntop(item->ai_family, raw, text, sizeof text) != nullptr) {
            addresses.emplace_back(text);
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace kvn
