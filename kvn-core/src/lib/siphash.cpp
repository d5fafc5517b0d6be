/*
 * Hashes a byte string by mixing it, eight bytes at a time, into four 64-bit words seeded from the
 * two keys. A last word carries the leftover bytes and the length, then d_rounds further rounds
 * run without input and the four words are folded into one.
 */
#include "lib/siphash.h"

#include <bit>

namespace kvn {

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t m, int rounds) {
        v3 ^= m;
        for (int i = 0; i < rounds; ++i) round();
        v0 ^= m;
    }
};

// Little-endian load of up to eight bytes.
std::uint64_t load_le(const unsigned char* p, std::size_t n) {
    std::uint64_t m = 0;
    // Built by shifts rather than a memory copy, so the value does not depend on the machine's
    // byte order.
    for (std::size_t i = 0; i < n; ++i) m |= std::uint64_t{p[i]} << (8 * i);
    return m;
}

}  // namespace

std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t whole = n - n % 8;
    for (std::size_t i = 0; i < whole; i += 8) s.compress(load_le(p + i, 8), c_rounds);
    // At most seven bytes are left over, so they never reach the top byte, which holds the length
    // modulo 256. With 11 bytes, whole is 8, three bytes fill the low 24 bits and 11 goes on top.
    const std::uint64_t last = (std::uint64_t{n & 0xFF} << 56) | load_le(p + whole, n - whole);
    s.compress(last, c_rounds);
    s.v2 ^= 0xFF;
    for (int i = 0; i < d_rounds; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t siphash13(std::string_view bytes) {
    return siphash(bytes, 0, 0, 1, 3);
}

}  // namespace kvn
