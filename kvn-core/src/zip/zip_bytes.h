#pragma once

// Small helpers shared by the ZIP reader and the unpacker: little-endian fields, exact reads
// and opening an archive.

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "lib/unique_fd.h"
#include "zip/zip_error.h"

namespace kvn {

inline std::uint16_t le16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

inline std::uint64_t le64(const char* p) {
    return std::uint64_t{le32(p)} | (std::uint64_t{le32(p + 4)} << 32);
}

// Reads exactly n bytes at an offset, retrying interrupted and short reads; false on an
// error or when the file ends first.
bool pread_exact(int fd, char* out, std::size_t n, std::uint64_t offset);

// Opens an archive read-only. A FIFO or device with an archive's name must not block the
// reading thread, so the open does not wait for a writer.
ZipResult<UniqueFd> open_archive(const std::filesystem::path& path);

}  // namespace kvn
