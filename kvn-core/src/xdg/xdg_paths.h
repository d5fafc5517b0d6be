#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kvn {

// A "file:" URI (local host only, percent-decoded, fragment dropped) or an absolute path text
// as a local path; none for anything else, for other hosts and for a decoded zero byte.
std::optional<std::filesystem::path> file_uri_to_path(std::string_view text);

// The XDG base folder in `variable` when it is an absolute path, else HOME joined with
// `fallback` (such as ".local/share"), else none.
std::optional<std::filesystem::path> xdg_dir(const char* variable, std::string_view fallback);

}  // namespace kvn
