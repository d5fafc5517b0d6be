/*
 * Finds an icon file for a path in two steps: a ranked list of icon names is made first, then the
 * first name that a theme serves wins. A desktop entry is read for its Icon key, which may also
 * name a finished picture and so skip the search; other files get names from their extension's
 * MIME type and their execute bits, with general names last. The two forms of find_icon_for_path
 * share these steps and differ in the user theme: the process-wide answer of icon_theme_name or
 * the caller's argument.
 */
#include "desktop/icon_lookup.h"

#include <sys/stat.h>

#include <algorithm>

#include "xdg/desktop_entry.h"
#include "text/utf8.h"
#include "desktop/icon_theme.h"
#include "desktop/mime_data.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view generic_program_icon = "application-x-executable";

IconCandidates desktop_entry_icon(const fs::path& path) {
    const auto text = read_regular_file(path);
    if (!text) return std::vector<std::string>{std::string(generic_program_icon)};
    static const std::string keys[] = {"Icon"};
    auto icon = std::move(parse_desktop_lines(*text, keys)[0]);
    if (!icon) return std::vector<std::string>{std::string(generic_program_icon)};
    if (icon->starts_with('/')) {
        // Only a regular file: a device or a pipe named by a stranger's entry must never
        // reach the picture decoder.
        struct stat info {};
        if (::stat(icon->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return fs::path(*icon);
    }
    // An absolute path that is no regular file also ends up here. The theme lookup refuses names
    // with a slash, so the generic program icon is what remains for it.
    std::vector<std::string> names{*icon};
    // A common slip in launchers, which the desktops forgive: a theme icon named with its
    // file's extension.
    for (const std::string_view extension : {".png", ".svg", ".xpm"}) {
        // "editor.png" gives "editor.png", then "editor"; the full name goes first since an icon
        // may really be called that.
        if (icon->size() > extension.size() && !icon->starts_with('/') && icon->ends_with(extension)) {
            names.push_back(icon->substr(0, icon->size() - extension.size()));
        }
    }
    names.emplace_back(generic_program_icon);
    return names;
}

// The first name that the user theme or hicolor serves.
std::optional<fs::path> look_up_names(const std::vector<std::string>& names, std::uint32_t size,
                                      std::string_view user_theme) {
    // Capped before narrowing: 65536 would otherwise wrap to size 0.
    const auto wanted = static_cast<std::uint16_t>(std::min<std::uint32_t>(size, 65535));
    for (const std::string& name : names) {
        // The loop goes name by name, so a better name found in hicolor beats a weaker one in the
        // user theme. The second call matters when the user theme is no plain name, which the
        // first one refuses.
        if (auto file = lookup_theme_icon(name, user_theme, wanted)) return file;
        if (auto file = lookup_theme_icon(name, "hicolor", wanted)) return file;
    }
    return std::nullopt;
}

}  // namespace

IconCandidates icon_names_for_path(const fs::path& path, bool is_folder) {
    if (is_folder) return std::vector<std::string>{"folder"};
    const std::string name = path.filename().native();
    const auto extension = file_name_extension(name);
    if (extension == "desktop") return desktop_entry_icon(path);

    std::vector<std::string> names;
    if (extension) {
        if (const auto type = mime_type_for_extension(*extension)) {
            // "image/svg+xml" gives "image-svg", then "image-x-generic": the suffix from the plus
            // sign on is dropped.
            const auto slash = type->find('/');
            const std::string major = type->substr(0, slash);
            std::string minor = type->substr(slash + 1);
            minor = minor.substr(0, minor.find('+'));
            names.push_back(major + "-" + minor);
            names.push_back(major + "-x-generic");
        }
    }
    struct stat info {};
    // Any of the three execute bits counts. If stat fails, the name is left out and the text icon
    // comes next.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 0111) != 0) names.emplace_back(generic_program_icon);
    names.emplace_back("text-x-generic");
    names.emplace_back("unknown");
    return names;
}

const std::string& icon_theme_name() {
    static const std::string name = read_desktop_icon_theme().value_or("hicolor");
    return name;
}

std::optional<fs::path> find_icon_file(IconCandidates candidates, std::uint32_t size) {
    if (auto* file = std::get_if<fs::path>(&candidates)) return std::move(*file);
    return look_up_names(std::get<std::vector<std::string>>(candidates), size, icon_theme_name());
}

std::optional<fs::path> find_icon_for_path(const fs::path& path, bool is_folder, std::uint32_t size) {
    return find_icon_file(icon_names_for_path(path, is_folder), size);
}

std::optional<fs::path> find_icon_for_path(const fs::path& path, bool is_folder, std::uint32_t size,
                                           std::string_view user_theme) {
    auto candidates = icon_names_for_path(path, is_folder);
    if (auto* file = std::get_if<fs::path>(&candidates)) return std::move(*file);
    return look_up_names(std::get<std::vector<std::string>>(candidates), size, user_theme);
}

}  // namespace kvn
