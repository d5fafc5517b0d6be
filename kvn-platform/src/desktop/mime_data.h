#pragma once

// The desktop's MIME data: types by file-name extension (shared-mime-info through Qt), the
// localized descriptions of its XML files, the data folders, and the default-application
// list files ("mimeapps.list", "defaults.list"). Every look-up answers nothing when it cannot
// tell; callers fall back.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The extension of a file name: the text after its last dot, none when the name has no dot,
// when its only dot is its first character (".bashrc") and for "..". Case is kept.
std::optional<std::string_view> file_name_extension(std::string_view name);

// The preferred MIME type ("image/png") of a file-name extension; none when it is unknown or
// not UTF-8.
std::optional<std::string> mime_type_for_extension(std::string_view extension);

// The data home (XDG_DATA_HOME, else ~/.local/share) followed by the absolute folders of
// XDG_DATA_DIRS (when set, UTF-8 and not empty; else /usr/local/share and /usr/share).
std::vector<std::filesystem::path> xdg_data_dirs();

// The description of the file's type in the user's language from the shared MIME database:
// "inode/directory" for a folder, else the type of the name's extension. None without a type,
// a readable type file or a fitting comment. Reads at most one file.
std::optional<std::string> mime_description(const std::filesystem::path& path, bool is_folder);
// The same for a given messages locale ("de_DE.UTF-8").
std::optional<std::string> mime_description(const std::filesystem::path& path, bool is_folder,
                                            std::string_view locale);
// The same only in the language of `locale`: the untagged comments are English, so they
// answer only for English (and for "C").
std::optional<std::string> mime_description_in(const std::filesystem::path& path, bool is_folder,
                                               std::string_view locale);

// The comment tags to try for a locale, best first; the empty tag (no xml:lang) comes last.
std::vector<std::string> mime_language_tags(std::string_view locale);

// The comment of a MIME type's XML text for the first of `tags` that has one, trimmed and with
// the five predefined entities decoded once; none when no tag has a non-empty comment.
std::optional<std::string> mime_comment(std::string_view xml, std::span<const std::string> tags);

// `text` with every occurrence of `needle` (left to right, without overlap) replaced by `ch`.
std::string replace_all_with_char(std::string_view text, std::string_view needle, char ch);

// The non-empty segments between separators, lower-cased.
std::vector<std::string> lowercase_segments(std::string_view text, char separator);

// The segments between separators trimmed of white space, empty ones left out.
std::vector<std::string_view> trimmed_segments(std::string_view text, char separator);

// Appends the default-application lists of `base`: "<d>-mimeapps.list" for each desktop name d
// in order, then "mimeapps.list", and "defaults.list" when `with_defaults`.
void mimeapps_candidates(std::vector<std::filesystem::path>& list, const std::filesystem::path& base,
                         std::span<const std::string> desktop_names, bool with_defaults);

// The desktop file of the default application for a MIME type, from the [Default Applications]
// sections of the list files in the configuration folders (XDG_CONFIG_HOME, XDG_CONFIG_DIRS)
// and then the applications folders of the data folders; none when no listed id names a file.
std::optional<std::filesystem::path> default_application_for_mime(std::string_view mime_type);
// The same for given lower-cased desktop names (the parts of XDG_CURRENT_DESKTOP).
std::optional<std::filesystem::path> default_application_for_mime(std::string_view mime_type,
                                                                  std::span<const std::string> desktop_names);

}  // namespace kvn
