#pragma once

// The one reader of whole files. Every kind of file has a cap far above any real file of
// its kind, so a damaged, hostile or sparse file can never cost more memory than that.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

inline constexpr std::size_t settings_file_max_bytes = std::size_t{4} << 20;  // config, position, policy
inline constexpr std::size_t order_file_max_bytes = std::size_t{8} << 20;     // order and usage files
inline constexpr std::size_t gitignore_file_max_bytes = std::size_t{1} << 20;
inline constexpr std::size_t desktop_entry_max_bytes = 65536;
inline constexpr std::size_t lock_file_max_bytes = std::size_t{64} << 10;
inline constexpr std::size_t system_file_max_bytes = 4096;  // /proc and machine identity files

struct WholeFileRead {
    std::size_t max_bytes = 0;
    // Without it a link in the last component is refused (ELOOP).
    bool follow_links = true;
    // A file over the cap is logged once per path and version.
    bool log_refusal = true;
};

// The whole content of a regular file of at most `how.max_bytes` bytes. A folder fails with
// "is a directory" and anything else that is no regular file (a pipe, a device) with invalid
// input, neither of them opened. A larger file fails with `IoErrorKind::too_large` without
// being read when its size says so, and after at most one byte more than the cap when it
// grows or its size is not to be trusted (/proc). `info`, when given, receives the status of
// the file that was read.
IoResult<std::string> read_whole_file(const std::filesystem::path& path, const WholeFileRead& how,
                                      struct stat* info = nullptr);

// The first `max_bytes` bytes of a regular file (links followed); the rest of a longer file is
// left unread. Anything that is no regular file is refused unopened, as above.
IoResult<std::string> read_file_head(const std::filesystem::path& path, std::size_t max_bytes);

// Whether the regular file at `path` holds exactly `bytes`; reads at most one byte more and
// never logs.
bool file_holds_bytes(const std::filesystem::path& path, std::string_view bytes, bool follow_links);

}  // namespace kvn
