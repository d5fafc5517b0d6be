#pragma once

// Small helpers shared by the ZIP reader and the unpacker: little-endian fields, exact reads
// and an owned file descriptor.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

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

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    int get() const { return fd_; }
    // Closes now and reports the result (0 or errno).
    int close();

private:
    int fd_ = -1;
};

// Opens an archive read-only. A FIFO or device with an archive's name must not block the
// reading thread, so the open does not wait for a writer.
ZipResult<UniqueFd> open_archive(const std::filesystem::path& path);

}  // namespace kvn
