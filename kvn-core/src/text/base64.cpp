/*
 * Converts bytes to Base64 and hexadecimal text and Base64 back to bytes, without any shared
 * state. Both Base64 directions work on 24-bit groups, three bytes against four characters, and
 * treat a short last group apart. Decoding gives up at the first character outside the alphabet,
 * so a caller gets a complete result or none.
 */
#include "text/base64.h"

#include <cstdint>

namespace kvn {

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') ++padding;
    // The count above stops at three, which is enough to tell "====" or "A===" from legal padding.
    if (padding > 2) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t data_end = text.size() - padding;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t pos = at + i;
            // A padding position adds six zero bits, so a group has 24 bits in every case. An "="
            // before data_end is looked up like any character and rejected with -1.
            int value = 0;
            if (pos < data_end) {
                value = base64_value(text[pos]);
                if (value < 0) return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // For "TWE=" padding is 1 and data_end 3, so the group yields 3 - 1 = 2 bytes, "Ma".
        const std::size_t bytes = at + 4 <= data_end ? 3 : 3 - padding;
        out += static_cast<char>(group >> 16);
        if (bytes > 1) out += static_cast<char>((group >> 8) & 0xFF);
        if (bytes > 2) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

std::string encode_base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // Going through unsigned char matters: where char is signed, a byte from 0x80 up would
        // otherwise widen to a negative value and set bits of its neighbours.
        const std::uint32_t group = (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 16) |
                                    (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8) |
                                    static_cast<unsigned char>(bytes[at + 2]);
        out += alphabet[group >> 18];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    const std::size_t left = bytes.size() - at;
    if (left > 0) {
        // One leftover byte gives two characters and "==", two give three and "=". "M" is 0x4D, so
        // the group 0x4D0000 splits into 19 and 16: "TQ==".
        std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[at])} << 16;
        if (left == 2) group |= std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8;
        out += alphabet[group >> 18];
        out += alphabet[(group >> 12) & 63];
        out += left == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encode_hex_lower(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace kvn
