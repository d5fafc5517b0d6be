#pragma once

#include <cstdint>
#include <string_view>

namespace kvn {

// SipHash-1-3 with both keys zero: a fast 64-bit hash that stays the same across runs and
// machines (names of unpacked archive members, keys of merged listings).
std::uint64_t siphash13(std::string_view bytes);

// The same family with any key and round counts (2 and 4 give the published SipHash-2-4).
std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds);

}  // namespace kvn
