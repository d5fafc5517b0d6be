#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/menu_entry.h"
#include "zip/zip_error.h"

namespace kvn {

// Seconds east of UTC at an instant. Folder reading passes the platform's answer; without
// one the C library's local time zone is asked.
using UtcOffsetSource = std::function<std::int64_t(const FileTime& instant)>;

// The offset from `localtime_r` for the instant's whole seconds, 0 when that fails.
std::int64_t libc_utc_offset(const FileTime& instant);

// Where the central directory of an archive lies.
struct ZipDirectoryEnd {
    std::uint64_t entry_count = 0;
    std::uint64_t directory_offset = 0;  // file position of the first directory record
    std::uint64_t directory_size = 0;
    std::uint64_t archive_start = 0;  // bytes in front of the archive (a self-extractor)
};

// One central-directory record, with the ZIP64 values applied.
struct ZipDirectoryRecord {
    std::string name;  // decoded, '\' turned into '/'
    FileTime extra_modified;  // from an extended-timestamp or NTFS block; no time otherwise
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint64_t local_header_offset = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t external_attributes = 0;
    std::uint16_t dos_date = 0;
    std::uint16_t dos_time = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    bool is_symlink = false;
};

// Buffered reads of one byte range of a file; the end of the range reads as the end of data.
class ZipRangeReader {
public:
    static constexpr std::size_t buffer_size = 65536;

    ZipRangeReader(int fd, std::uint64_t offset, std::uint64_t limit);

    // The buffered bytes, refilled when used up; empty at the end of the range or the file.
    ZipResult<std::string_view> fill();
    void consume(std::size_t n) { begin_ += n; }
    // False when the data ended first.
    ZipResult<bool> read_exact(char* out, std::size_t n);

private:
    int fd_;
    std::uint64_t pos_;
    std::uint64_t left_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The state of one walk over a central directory. The descriptor stays the caller's.
class ZipDirectoryReader {
public:
    ZipDirectoryReader(int fd, const ZipDirectoryEnd& end);

    std::uint64_t remaining;
    bool finished = false;

private:
    friend ZipResult<std::optional<ZipDirectoryRecord>> next_zip_directory_record(ZipDirectoryReader& reader);
    ZipRangeReader input_;
    std::string scratch_;
};

// Finds the end record (and the ZIP64 record) of an open archive; nothing when the file has
// no usable central directory or cannot be read.
std::optional<ZipDirectoryEnd> find_zip_directory_end(int fd);

// The next record, nothing at the end of the walk, or the error that ended it.
ZipResult<std::optional<ZipDirectoryRecord>> next_zip_directory_record(ZipDirectoryReader& reader);

// One member shown in a folder of an archive.
struct ZipListingRow {
    std::string name;  // one path component
    FileTime modified;
    std::uint64_t size = 0;  // 0 for folders
    bool is_folder = false;
    bool hidden = false;
};

// The members directly inside `folder` ("a/b", "" for the top level), in the order their
// names first appear in the archive. Unsafe names and symbolic links are left out.
ZipResult<std::vector<ZipListingRow>> read_zip_listing(const std::filesystem::path& archive, std::string_view folder,
                                                       const UtcOffsetSource& utc_offset = {});

// Whether every part of a member name is one plain component that is safe to show and to
// write: no "", ".", "..", no part over 255 bytes, no control or bidirectional characters.
bool is_safe_zip_name(std::string_view name);

// The member's time: the extra field's UTC time, else the MS-DOS local time converted with
// the offset source (the C library's when empty); nothing for an impossible MS-DOS time.
std::optional<FileTime> zip_entry_mtime(const ZipDirectoryRecord& record, const UtcOffsetSource& utc_offset = {});

// A member name as text: valid UTF-8 as it is, else U+FFFD for bad bytes when the UTF-8
// flag is set, else code page 437; '\' becomes '/'.
std::string decode_zip_name(std::string_view raw, bool utf8_flag);

// One line of at most 1,024 bytes for display: control, line-break and bidirectional
// characters become U+FFFD, a cut text ends with U+2026.
std::string display_snippet_1024(std::string_view text);

}  // namespace kvn
