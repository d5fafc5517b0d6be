#pragma once

// The text of config.toml from a record: fixed key order, fixed value forms, nested lists as
// arrays or as sections after the top-level keys.

#include "config/config.h"
#include "lib/result.h"

#include <string>

namespace kvn {

struct WriterSettings {
    // Arrays of two or more items one item per line (config.toml); off: on one line.
    bool multiline_arrays = true;
};

// The whole text, or "path contains invalid UTF-8 characters" / "an error occurred when
// writing a value"; all or nothing.
Result<std::string> write_config(const Config& config, const WriterSettings& settings = {});

}  // namespace kvn
