/*
 * Checks that resolve_host_addresses hands numeric IPv4 and IPv6 addresses back as the same text
 * and finds a loopback address for localhost.
 */
#include "linux/host_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvn {
namespace {

TEST(HostAddresses, NumericAddressesComeBackAsText) {
    EXPECT_EQ(resolve_host_addresses("192.0.2.1"), std::vector<std::string>{"192.0.2.1"});
    EXPECT_EQ(resolve_host_addresses("2001:db8::1"), std::vector<std::string>{"2001:db8::1"});
    EXPECT_TRUE(resolve_host_addresses("").empty());
    const auto local = resolve_host_addresses("localhost");
    // Either loopback address is enough, since hosts differ in what localhost maps to.
    EXPECT_TRUE(std::ranges::find(local, "127.0.0.1") != local.end() || std::ranges::find(local, "::1") != local.end());
}

}  // namespace
}  // namespace kvn
