#pragma once

// Looking up the addresses of a host name.

#include <string>
#include <vector>

namespace kvn {

// Numeric addresses of a host ("192.0.2.1", "2001:db8::1"); empty when it does not resolve.
std::vector<std::string> resolve_host_addresses(const std::string& host);

}  // namespace kvn
