#pragma once

// Web link files: a ".url" file (an ini file whose [InternetShortcut] group names the address
// and perhaps an icon file) and a ".webloc" file (an XML property list with the address under
// the key "URL").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// The extension of the path's last name in ASCII lower case; empty for "..", for a name without
// a dot and for one whose only dot is its first character.
std::string lower_file_extension(const std::filesystem::path& path);

// The value of `key` in `group` of ini text (keys compared without case, the last one wins);
// none when absent or not UTF-8.
std::optional<std::string> ini_group_value(std::string_view text, std::string_view group, std::string_view key);

// The address in the text of a .webloc property list; none without one.
std::optional<std::string> webloc_address(std::string_view text);

// The address of a .url or .webloc file (by its extension, any case); none when the file
// cannot be read or names none.
std::optional<std::string> read_web_link(const std::filesystem::path& path);

// The icon file a .url file names (IconFile, relative to the link's folder); none without one.
std::optional<std::filesystem::path> url_file_icon_path(const std::filesystem::path& path);

}  // namespace kvn
