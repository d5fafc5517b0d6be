#pragma once

// PNG files built chunk by chunk, for headers and sizes no encoder would write.

#include <cstdint>
#include <string>
#include <string_view>

namespace kvn::test {

inline std::uint32_t png_crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// One chunk: its length, type, data and the CRC of type and data.
inline std::string png_chunk(std::string_view type, std::string_view data) {
    const std::string body = std::string(type) + std::string(data);
    return big_endian(static_cast<std::uint32_t>(data.size())) + body + big_endian(png_crc32(body));
}

inline constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};

}  // namespace kvn::test
