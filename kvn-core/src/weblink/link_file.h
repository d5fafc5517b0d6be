#pragma once

// Web-link files in menu folders: ".url" files (INI text) and ".webloc" files. A file that
// does not hold a usable web address is no link and stays a plain file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvn {

inline constexpr std::size_t link_file_max_bytes = 65536;
inline constexpr std::size_t url_file_max_url_units = 2083;

struct InternetShortcutFields {
    std::optional<std::string_view> url;
    std::optional<std::string_view> icon_file;
    std::optional<std::string_view> url_ansi;
    std::optional<std::string_view> url_wide;
    bool unicode = false;
};

struct FolderLinkNone {};
struct FolderLinkSameUrl {
    std::filesystem::path path;
};
struct FolderLinkSameName {
    std::filesystem::path path;
};
using FolderLinkMatch = std::variant<FolderLinkNone, FolderLinkSameUrl, FolderLinkSameName>;

// A regular file (links followed) of at most link_file_max_bytes; never waits on a FIFO or
// a device.
std::optional<std::string> read_link_file_bytes(const std::filesystem::path& path);

std::optional<std::string> decode_link_text(std::string_view bytes, bool latin1);
std::optional<std::string> read_link_file_text(const std::filesystem::path& path);

// Spaces and control characters off both ends (in byte text the C1 controls as well); every
// other character stays, so a value keeps its non-ASCII letters for the checks to refuse.
std::string_view trim_ini_text(std::string_view text, bool unicode);
std::optional<InternetShortcutFields> read_internet_shortcut(std::string_view text);

// RFC 2152 UTF-7 to UTF-8.
std::optional<std::string> decode_utf7(std::string_view text);

std::optional<std::string> read_web_link(const std::filesystem::path& path);

FolderLinkMatch find_link_in_folder(const std::filesystem::path& folder, std::string_view url, std::string_view name);

std::vector<std::filesystem::path> find_link_twins(const std::vector<std::filesystem::path>& paths,
                                                   std::string_view url);

// The extension of the last name in ASCII lower case; a dot that starts the name begins none.
std::string link_file_extension(const std::filesystem::path& path);
// The name without its last extension.
std::string link_file_stem(const std::filesystem::path& path);

}  // namespace kvn
