#pragma once

// The steps that every reader of a settings or state file shares: reading the bytes,
// turning them into text whatever encoding an editor chose, and shortening reader errors.

#include <filesystem>
#include <string>
#include <string_view>

#include "config/toml_parse.h"
#include "io/io_error.h"

namespace kvn {

struct DecodedText {
    std::string text;  // always valid UTF-8
    // False when replacement characters were needed or the bytes were taken as Windows-1252.
    bool well_formed = false;
};

// UTF-16 by byte-order mark or by the zero byte of its first character, else UTF-8, and as
// a last resort Windows-1252.
DecodedText decode_text_file(std::string_view bytes);

// A TOML reader's message on one line, for a log line or the settings window: each of its
// lines cut to at most 120 characters, control characters escaped.
std::string format_toml_error(std::string_view message);

// The reader's message followed by the line where it stopped, as logs and reports show it.
std::string toml_parse_error_text(const TomlParseError& error);

// The whole content of a settings file through the bounded reader (`settings_file_max_bytes`).
IoResult<std::string> read_settings_file(const std::filesystem::path& path);

}  // namespace kvn
