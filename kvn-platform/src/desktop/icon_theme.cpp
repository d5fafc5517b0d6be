/*
 * Resolves an icon name to a file through theme folders listed into memory, so that repeated
 * lookups mostly compare strings. lookup_theme_icon builds the chain of inherited themes with
 * collect_chain, which takes them from cached_theme, and asks lookup_in_theme for the best folder
 * by size; icons outside themes come last. load_theme reads index.theme into groups and lists the
 * folders it names under the base folders. Loading also records modification times, which
 * cached_theme compares later to decide whether a listing still holds. The cache is shared by
 * threads under one mutex, held for map access but not for disk work.
 */
#include "desktop/icon_theme.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "text/utf8.h"
#include "io/whole_file.h"
#include "lib/home_folder.h"
#include "base/command_output.h"
#include "desktop/mime_data.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t index_theme_max_bytes = std::size_t{1} << 20;
// Counts the names tried, also those without an index, and so bounds the recursion of
// collect_chain as well.
constexpr std::size_t max_inherited_themes = 32;
constexpr std::string_view icon_extensions[] = {".png", ".svg", ".xpm"};

enum class DirType { fixed, scalable, threshold };

// The size rules of one theme folder. threshold widens size both ways, so Size 48 with the default
// 2 serves 46 to 50; min_size and max_size matter for the scalable type and for the distance of
// the threshold type.
struct ThemeDir {
    DirType type = DirType::threshold;
    int size = 0;
    int scale = 1;
    int min_size = 0;
    int max_size = 0;
    int threshold = 2;
};

// One existing folder of a theme with the icon files it holds.
struct IconFolder {
    ThemeDir dir;
    fs::path path;
    std::unordered_set<std::string> files;
};

struct Theme {
    std::vector<std::string> parents;
    std::vector<IconFolder> folders;  // in the order of the theme's folder list, then base folders
};

// The files and folders a listing read, each with its modification time (-1: missing). Plain
// strings: a path keeps a list of its parts beside its text, 1.2 MB for hicolor's folders.
using ListingStamps = std::vector<std::pair<std::string, std::int64_t>>;

// Nanoseconds since the epoch. A folder's time changes when an entry is added, removed or renamed
// in it, and -1 for a missing path lets its later appearance count as a change too.
std::int64_t change_stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool stamps_hold(const ListingStamps& stamps) {
    for (const auto& [path, stamp] : stamps) {
        if (change_stamp(path) != stamp) return false;
    }
    return true;
}

// A name that stands for one file inside one folder.
bool is_plain_name(std::string_view name) {
    // These names are joined to base folders: a slash or ".." could lead out of them, and a NUL
    // would cut the path short in system calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::unordered_set<std::string> icon_files_in(const fs::path& folder) {
    std::unordered_set<std::string> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        for (const std::string_view extension : icon_extensions) {
            if (name.size() > extension.size() && name.ends_with(extension)) {
                files.emplace(name);
                break;
            }
        }
    }
    ::closedir(dir);
    return files;
}

std::vector<std::string> comma_list(std::string_view value) {
    std::vector<std::string> items;
    for (const std::string_view item : trimmed_segments(value, ',')) items.emplace_back(item);
    return items;
}

std::optional<int> integer_value(const std::map<std::string, std::string, std::less<>>& group, std::string_view key) {
    const auto it = group.find(key);
    if (it == group.end()) return std::nullopt;
    const std::string_view text = trim_unicode_space(it->second);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "48px" gives none rather than 48, and so does a value too
    // large for int.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

using Groups = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

Groups parse_ini(std::string_view text) {
    Groups groups;
    // Points into the map, whose nodes stay in place when further groups are added.
    std::map<std::string, std::string, std::less<>>* group = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trim_unicode_space(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            group = &groups[std::string(line.substr(1, line.size() - 2))];
            continue;
        }
        const auto equals = line.find('=');
        if (!group || equals == std::string_view::npos) continue;
        // emplace keeps the first value of a key that comes twice in a group.
        group->emplace(std::string(trim_unicode_space(line.substr(0, equals))),
                       std::string(trim_unicode_space(line.substr(equals + 1))));
    }
    return groups;
}

// A folder needs its own group with a valid Size; without one load_theme skips it. An unknown or
// missing Type leaves the threshold default, and MinSize and MaxSize fall back to Size.
std::optional<ThemeDir> theme_dir(const Groups& groups, const std::string& name) {
    const auto it = groups.find(name);
    if (it == groups.end()) return std::nullopt;
    const auto size = integer_value(it->second, "Size");
    if (!size) return std::nullopt;
    ThemeDir dir;
    dir.size = *size;
    dir.scale = integer_value(it->second, "Scale").value_or(1);
    dir.min_size = integer_value(it->second, "MinSize").value_or(*size);
    dir.max_size = integer_value(it->second, "MaxSize").value_or(*size);
    dir.threshold = integer_value(it->second, "Threshold").value_or(2);
    const auto type = it->second.find("Type");
    if (type != it->second.end()) {
        if (type->second == "Fixed") dir.type = DirType::fixed;
        if (type->second == "Scalable") dir.type = DirType::scalable;
    }
    return dir;
}

// The index comes from the first base folder with a readable one, but icons are gathered from the
// theme's subfolders in all the bases, so a user can add icons to a system theme. Null means no
// index or no "Icon Theme" group; the stamps filled until then let the caller notice when an index
// appears or changes.
std::shared_ptr<const Theme> load_theme(std::string_view name, const std::vector<fs::path>& bases,
                                        ListingStamps& stamps) {
    for (const fs::path& base : bases) {
        std::string file = (base / name / "index.theme").native();
        // Taken before the file is read: a change in between leaves an older time here and is
        // noticed at the next check.
        const std::int64_t stamp = change_stamp(file);
        stamps.emplace_back(std::move(file), stamp);
    }
    std::optional<std::string> index;
    for (const fs::path& base : bases) {
        if (auto text = read_whole_file(base / name / "index.theme", {.max_bytes = index_theme_max_bytes, .log_refusal = false})) {
            index = std::move(*text);
            break;
        }
    }
    if (!index) return nullptr;
    const Groups groups = parse_ini(*index);
    const auto head = groups.find("Icon Theme");
    if (head == groups.end()) return nullptr;

    auto theme = std::make_shared<Theme>();
    std::vector<std::string> subdirs;
    for (const char* key : {"Directories", "ScaledDirectories"}) {
        if (const auto it = head->second.find(key); it != head->second.end()) {
            for (std::string& subdir : comma_list(it->second)) subdirs.push_back(std::move(subdir));
        }
    }
    if (const auto it = head->second.find("Inherits"); it != head->second.end()) theme->parents = comma_list(it->second);
    for (const std::string& subdir : subdirs) {
        const auto dir = theme_dir(groups, subdir);
        if (!dir) continue;
        for (const fs::path& base : bases) {
            IconFolder folder{*dir, base / name / subdir, {}};
            // Recorded before the listing, and also for folders that are missing or hold no icons,
            // which are left out of the theme below; otherwise icons put there later would go
            // unnoticed.
            stamps.emplace_back(folder.path.native(), change_stamp(folder.path.native()));
            folder.files = icon_files_in(folder.path);
            if (!folder.files.empty()) theme->folders.push_back(std::move(folder));
        }
    }
    return theme;
}

// An icon installed while the program runs is found once its folder is listed again.
constexpr auto theme_recheck_after = std::chrono::seconds(2);

// theme may be null: a theme without a usable index is remembered as well, so it is not searched
// for on each lookup.
struct ListedTheme {
    std::shared_ptr<const Theme> theme;
    ListingStamps stamps;
    std::chrono::steady_clock::time_point checked;
};

// Loaded themes by name and base folders; an empty name holds the unthemed icons.
struct ThemeCache {
    // Guards the map and its entries. The themes themselves are const once stored, so they are
    // read without it.
    std::mutex mutex;
    std::map<std::pair<std::string, std::vector<fs::path>>, ListedTheme> themes;
};

ThemeCache& theme_cache() {
    static ThemeCache cache;
    return cache;
}

// Lists the base folders themselves, without subfolders. The ThemeDir stays at its defaults
// because the search here goes by file name, not by size.
std::shared_ptr<const Theme> unthemed_icons(const std::vector<fs::path>& bases, ListingStamps& stamps) {
    auto theme = std::make_shared<Theme>();
    for (const fs::path& base : bases) {
        stamps.emplace_back(base.native(), change_stamp(base.native()));
        IconFolder folder{{}, base, icon_files_in(base)};
        if (!folder.files.empty()) theme->folders.push_back(std::move(folder));
    }
    return theme;
}

// Nothing for a theme without a readable index. Folders are listed outside the lock; two
// threads that load one theme at once keep the first result. A listing older than the
// re-check time is listed again when one of its files or folders changed.
std::shared_ptr<const Theme> cached_theme(std::string_view name, const std::vector<fs::path>& bases) {
    ThemeCache& cache = theme_cache();
    // The base folders are part of the key, so a changed environment gets its own entries instead
    // of stale ones.
    auto key = std::make_pair(std::string(name), bases);
    const auto now = std::chrono::steady_clock::now();
    std::optional<ListedTheme> held;
    {
        std::lock_guard lock(cache.mutex);
        if (const auto it = cache.themes.find(key); it != cache.themes.end()) {
            if (now - it->second.checked < theme_recheck_after) return it->second.theme;
            // One thread checks; meanwhile the others go on with the old listing.
            it->second.checked = now;
            held = it->second;
        }
    }
    if (held && stamps_hold(held->stamps)) return held->theme;
    ListedTheme fresh{nullptr, {}, now};
    fresh.theme = name.empty() ? unthemed_icons(bases, fresh.stamps) : load_theme(name, bases, fresh.stamps);
    std::lock_guard lock(cache.mutex);
    // fresh is copied here, not moved, because the next line may still need it. When the key
    // exists, held tells the cases apart: with held set the entry is known to be outdated and is
    // replaced; without it another thread loaded the theme first and its result stays.
    auto [it, added] = cache.themes.emplace(std::move(key), fresh);
    if (!added && held) it->second = std::move(fresh);
    return it->second.theme;
}

bool matches_size(const ThemeDir& dir, int size, int scale) {
    if (dir.scale != scale) return false;
    switch (dir.type) {
        case DirType::fixed: return dir.size == size;
        case DirType::scalable: return dir.min_size <= size && size <= dir.max_size;
        case DirType::threshold: return dir.size - dir.threshold <= size && size <= dir.size + dir.threshold;
    }
    return false;
}

// Compares in real pixels, size times scale: 24 at scale 2 wants 48, so a scale 1 folder of Size
// 48 has distance 0 although matches_size refuses it.
long size_distance(const ThemeDir& dir, int size, int scale) {
    const long wanted = static_cast<long>(size) * scale;
    const long dir_scale = dir.scale;
    switch (dir.type) {
        case DirType::fixed: return std::labs(static_cast<long>(dir.size) * dir_scale - wanted);
        case DirType::scalable:
            if (wanted < dir.min_size * dir_scale) return dir.min_size * dir_scale - wanted;
            if (wanted > dir.max_size * dir_scale) return wanted - dir.max_size * dir_scale;
            return 0;
        case DirType::threshold:
            // Outside the threshold the distance runs to min_size or max_size, not to the edge of
            // the threshold: Size 48 with defaults and 40 wanted gives 48 - 40 = 8.
            if (wanted < (dir.size - dir.threshold) * dir_scale) return dir.min_size * dir_scale - wanted;
            if (wanted > (dir.size + dir.threshold) * dir_scale) return wanted - dir.max_size * dir_scale;
            return 0;
    }
    return LONG_MAX;
}

std::optional<fs::path> file_in(const IconFolder& folder, std::string_view name) {
    std::string file(name);
    for (const std::string_view extension : icon_extensions) {
        file.resize(name.size());
        file += extension;
        if (folder.files.contains(file)) return folder.path / file;
    }
    return std::nullopt;
}

std::optional<fs::path> lookup_in_theme(const Theme& theme, std::string_view name, int size, int scale) {
    for (const IconFolder& folder : theme.folders) {
        if (!matches_size(folder.dir, size, scale)) continue;
        if (auto file = file_in(folder, name)) return file;
    }
    std::optional<fs::path> closest;
    long minimal = LONG_MAX;
    for (const IconFolder& folder : theme.folders) {
        const long distance = size_distance(folder.dir, size, scale);
        // Equal distances keep the earlier folder: with fixed folders 32 and 64 and 48 wanted,
        // both are 16 away and the one listed first wins. Testing the distance first also spares a
        // name search in folders that could not win.
        if (distance >= minimal) continue;
        if (auto file = file_in(folder, name)) {
            closest = std::move(file);
            minimal = distance;
        }
    }
    return closest;
}

// The theme, then the themes it inherits depth first, each once.
void collect_chain(std::string_view name, const std::vector<fs::path>& bases, std::vector<std::string>& seen,
                   std::vector<std::shared_ptr<const Theme>>& chain) {
    if (seen.size() >= max_inherited_themes || !is_plain_name(name)) return;
    for (const std::string& done : seen) {
        if (done == name) return;
    }
    // Noted before the theme is loaded, so themes that inherit each other end the recursion, and
    // one without an index is not tried twice.
    seen.emplace_back(name);
    auto theme = cached_theme(name, bases);
    if (!theme) return;
    // Added before its parents: if A inherits B and C, and B inherits D, the order is A, B, D, C.
    chain.push_back(theme);
    for (const std::string& parent : theme->parents) collect_chain(parent, bases, seen, chain);
}

}  // namespace

std::vector<fs::path> icon_base_dirs() {
    std::vector<fs::path> bases;
    if (auto home = home_from_environment()) bases.push_back(*home / ".icons");
    const std::vector<fs::path> data_dirs = xdg_data_dirs();
    for (const fs::path& dir : data_dirs) bases.push_back(dir / "icons");
    // Programs installed under another prefix (/usr/local, /opt/…) put their unthemed icons in
    // that data folder's pixmaps, where the desktops find them too.
    for (const fs::path& dir : data_dirs) bases.push_back(dir / "pixmaps");
    const fs::path system_pixmaps = "/usr/share/pixmaps";
    if (std::ranges::find(bases, system_pixmaps) == bases.end()) bases.push_back(system_pixmaps);
    return bases;
}

std::optional<fs::path> lookup_theme_icon(std::string_view name, std::string_view theme, std::uint16_t size,
                                          std::uint16_t scale) {
    if (!is_plain_name(name) || !is_plain_name(theme)) return std::nullopt;
    const std::vector<fs::path> bases = icon_base_dirs();
    std::vector<std::string> seen;
    std::vector<std::shared_ptr<const Theme>> chain;
    collect_chain(theme, bases, seen, chain);
    // Adds nothing when inheritance already reached hicolor, since seen is shared by both calls.
    collect_chain("hicolor", bases, seen, chain);
    for (const auto& link : chain) {
        if (auto file = lookup_in_theme(*link, name, size, scale)) return file;
    }
    for (const IconFolder& folder : cached_theme("", bases)->folders) {
        if (auto file = file_in(folder, name)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> read_desktop_icon_theme() {
    static const std::string args[] = {"gsettings", "get", "org.gnome.desktop.interface", "icon-theme"};
    const auto output = command_output(args, std::chrono::seconds(2));
    if (!output || !is_valid_utf8(*output)) return std::nullopt;
    std::string_view answer = trim_unicode_space(*output);
    if (answer.size() >= 2 && (answer.front() == '\'' || answer.front() == '"') && answer.back() == answer.front()) {
        answer = answer.substr(1, answer.size() - 2);
    }
    // The answer becomes part of paths, so an empty one or one with a slash counts as no answer.
    if (!is_plain_name(answer)) return std::nullopt;
    return std::string(answer);
}

}  // namespace kvn
