/*
 * Checks the hash against fixed SipHash-2-4 results and then compares siphash13 with the output of
 * a Python script. Both tests hash the byte sequence 0, 1, 2 and so on, cut to different lengths.
 */
#include "lib/siphash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "test_support.h"

namespace kvn {
namespace {

std::string bytes_up_to(std::size_t n) {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

TEST(SipHash, PublishedSipHash24Vectors) {
    std::string key_bytes = bytes_up_to(16);
    std::uint64_t k0 = 0, k1 = 0;
    // Reads the key as two little-endian words: going from byte 7 down to 0 leaves byte 0 lowest,
    // so k0 is 0x0706050403020100.
    for (int i = 7; i >= 0; --i) {
        k0 = (k0 << 8) | static_cast<unsigned char>(key_bytes[i]);
        k1 = (k1 << 8) | static_cast<unsigned char>(key_bytes[8 + i]);
    }
    EXPECT_EQ(siphash(bytes_up_to(0), k0, k1, 2, 4), 0x726FDB47DD0E0E31u);
    EXPECT_EQ(siphash(bytes_up_to(1), k0, k1, 2, 4), 0x74F839C593DC67FDu);
    EXPECT_EQ(siphash(bytes_up_to(15), k0, k1, 2, 4), 0xA129CA6149BE45E5u);
    EXPECT_EQ(siphash(bytes_up_to(63), k0, k1, 2, 4), 0x958A324CEB064572u);
}

TEST(SipHash, SipHash13MatchesAnIndependentImplementation) {
    const std::string command = "python3 '" KVN_TEST_DATA_DIR "/siphash/siphash_ref.py'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    // release() hands the pipe over, so the deleter does not close it a second time. The deleter
    // still covers an early return above.
    ASSERT_EQ(::pclose(pipe.release()), 0) << output;

    const auto lines = test::split_lines(output);
    // One line per input length, each holding the length and the hash in hexadecimal.
    ASSERT_EQ(lines.size(), 65u);
    for (const auto& line : lines) {
        const std::size_t n = std::stoul(line.substr(0, line.find(' ')));
        const std::uint64_t expected = std::stoull(line.substr(line.find(' ') + 1), nullptr, 16);
        EXPECT_EQ(siphash13(bytes_up_to(n)), expected) << n << " bytes";
    }
}

}  // namespace
}  // namespace kvn
