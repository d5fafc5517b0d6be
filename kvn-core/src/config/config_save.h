#pragma once

// Saving config.toml without losing what the file holds beyond the record: keys of a newer
// version or of the user survive, obsolete keys go.

#include "config/config.h"
#include "config/file_extras.h"
#include "io/io_error.h"

#include <filesystem>

namespace kvn {

// Writes the record to `path`, keeping the extras of the file there. An unreadable or
// missing file is no obstacle: the record is then written alone.
IoResult<> save_config(const Config& config, const std::filesystem::path& path);

// Writes the record merged with `extras` through the guarded write of settings files.
IoResult<> merge_and_write_config(const Config& config, const std::filesystem::path& path, const FileExtras& extras);

// The text merge_and_write_config writes.
IoResult<std::string> merged_config_text(const Config& config, const FileExtras& extras);

// The extras of the file at `path`, read leniently; empty when it cannot be read.
FileExtras read_file_extras(const std::filesystem::path& path);

}  // namespace kvn
