#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "zip/zip_error.h"
#include "zip/zip_reader.h"

namespace kvn {

// Unpacks one member ("/x/a.zip/dir/file.txt") into this process's private unpack folder,
// checks its size and CRC-32 and returns the read-only copy. A copy is reused while the
// archive keeps its path, size and modification time.
ZipResult<std::filesystem::path> unpack_zip_entry(const std::filesystem::path& path,
                                                  const UtcOffsetSource& utc_offset = {});

// The archive's path when `path` lies strictly inside an archive.
std::optional<std::filesystem::path> zip_archive_of(const std::filesystem::path& path);

// Puts a finished partial file in place; a target of the right size that another unpack
// installed first counts as success. The partial file is gone afterwards.
ZipResult<void> install_unpacked_file(const std::filesystem::path& partial, const std::filesystem::path& target,
                                      std::uint64_t expected_size);

// The largest size a Deflate stream of `compressed` bytes can produce (about 1,032:1), plus
// a little room; a header claiming more cannot be true.
std::uint64_t max_plausible_size(std::uint64_t compressed);

}  // namespace kvn
