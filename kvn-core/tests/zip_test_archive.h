#pragma once

// Builds small ZIP archives byte by byte for the reader's tests, with every field open to
// be bent: wrong counts, sizes, signatures, ZIP64 blocks, prefixes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvn::test {

struct TestMember {
    std::string name;     // raw name bytes
    std::string content;  // the member's bytes as unpacked
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint16_t dos_time = (10 << 11) | (20 << 5) | 15;  // 10:20:30
    std::uint16_t dos_date = ((2020 - 1980) << 9) | (5 << 5) | 17;  // 2020-05-17
    std::uint8_t host = 3;                                          // Unix
    std::uint32_t external_attributes = 0100644u << 16;
    std::string extra;  // central-directory extra field, after any ZIP64 block
    bool zip64 = false;  // 0xFFFFFFFF in the 32-bit fields, the values in a ZIP64 block
    // Values written in place of the true ones.
    std::optional<std::uint64_t> claimed_size;
    std::optional<std::uint64_t> claimed_compressed_size;
    std::optional<std::uint32_t> claimed_crc;
    std::optional<std::uint64_t> claimed_offset;
    std::optional<std::string> stored_data;  // the bytes after the local header
};

TestMember stored_member(std::string name, std::string content);
TestMember deflated_member(std::string name, std::string content);
TestMember folder_member(std::string name);

struct TestArchive {
    std::vector<TestMember> members;
    std::string comment;
    std::string prefix;           // bytes in front of the archive
    bool offsets_include_prefix = false;  // as after `zip -A`
    bool zip64_end = false;       // ZIP64 end record and locator, 0xFFFF.. in the end record
    std::optional<std::uint64_t> zip64_locator_offset;  // a wrong stored offset
    std::optional<std::uint64_t> declared_count;
    std::optional<std::uint64_t> declared_directory_size;
    std::optional<std::uint32_t> stored_directory_offset;
    bool local_headers = true;

    std::string build() const;
};

std::string raw_deflate(const std::string& data);
std::uint32_t crc32_of(const std::string& data);
std::string le16_bytes(std::uint16_t v);
std::string le32_bytes(std::uint32_t v);
std::string le64_bytes(std::uint64_t v);

// Extra-field blocks.
std::string unix_time_block(std::int32_t seconds);
std::string ntfs_time_block(std::uint64_t filetime);

}  // namespace kvn::test
