#include "read/entry_details.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "lib/parent_name.h"
#include "lib/unique_fd.h"
#include "config/config.h"
#include "filter/name_pattern.h"
#include "gitignore/gitignore.h"
#include "platform/platform.h"
#include "read/read_step.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

std::atomic<std::uint64_t> shortcut_resolve_calls{0};
std::atomic<std::uint64_t> shortcut_resolve_nanos{0};

namespace {

constexpr std::array<unsigned char, 16> alias_magic = {'b', 'o', 'o', 'k', 0, 0, 0, 0,
                                                       'm', 'a', 'r', 'k', 0, 0, 0, 0};

// The lower-cased extension of a file name; the ASCII case without a detour.
std::string name_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view ext = name.substr(dot + 1);
    bool ascii = true;
    for (char c : ext) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return lowercase_extension(name);
    std::string out(ext);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

// The extension of a path's last component when that is a normal name; trailing "/" and
// "." components do not count as components.
std::string path_extension(const fs::path& path) {
    const auto last = last_normal_component(path.native());
    return last ? name_extension(*last) : std::string();
}

FileTime file_time(const struct timespec& ts) {
    FileTime time;
    if (ts.tv_nsec >= 0 && ts.tv_nsec < 1'000'000'000) {
        time.seconds = ts.tv_sec;
        time.nanos = static_cast<std::uint32_t>(ts.tv_nsec);
    }
    return time;
}

// The first 16 bytes of a file are the alias magic; a failed open or short read says no.
bool has_alias_magic(int dir_fd, const char* name) {
    const UniqueFd fd(::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd) return false;
    std::array<unsigned char, 16> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd.get(), head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == head.size() && head == alias_magic;
}

bool link_file_kind(int dir_fd, const char* name, std::string_view extension, mode_t type, std::uint64_t size) {
    if (extension == "lnk") return true;
    if (!S_ISREG(type) || size < 128 || size > 65536) return false;
    if (!extension.empty() && extension.find(' ') == std::string_view::npos) return false;
    return has_alias_magic(dir_fd, name);
}

std::optional<fs::path> read_link_target(int dir_fd, const char* name) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(dir_fd, name, buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return fs::path(std::move(buffer));
        }
        if (buffer.size() >= (1u << 16)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

// Loads a desktop entry again only for its URL, counting the calls and their time.
std::optional<std::string> resolve_shortcut_timed(const DesktopPlatform& platform, const fs::path& folder,
                                                  std::string_view name, const fs::path& path) {
    mark_read_step(ReadStep::resolve_shortcut, folder, name);
    const auto start = std::chrono::steady_clock::now();
    auto entry = platform.load_desktop_entry(path);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    shortcut_resolve_calls.fetch_add(1, std::memory_order_relaxed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    if (nanos > 0) shortcut_resolve_nanos.fetch_add(static_cast<std::uint64_t>(nanos), std::memory_order_relaxed);
    if (!entry) return std::nullopt;
    return std::move(entry->url);
}

}  // namespace

std::uint8_t separator_min_for(const Config& config) {
    switch (config.separators) {
        case Separators::off: return 0;
        case Separators::dashes_3: return 3;
        case Separators::dashes_5: return 5;
        case Separators::dashes_10: return 10;
    }
    return 3;
}

bool is_always_hidden_name(std::string_view name) {
    static constexpr std::string_view names[] = {".symbole",  "Thumbs.db",  ".DS_Store",       ".localized",
                                                 ".directory", "desktop.ini", ".kvn-linksymbole"};
    for (auto hidden : names) {
        if (name == hidden) return true;
    }
    return name.size() >= 21 && name.starts_with(".kvn-reihenfolge.toml");
}

bool is_link_file_kind(const fs::path& path, std::string_view extension, mode_t type, std::uint64_t size) {
    return link_file_kind(AT_FDCWD, path.c_str(), extension, type, size);
}

void ScannedItems::add(EntryScan&& scan) {
    if (auto* details = std::get_if<EntryDetails>(&scan)) {
        if (details->target_path) targets.emplace_back(entries.size(), std::move(*details->target_path));
        entries.push_back(std::move(details->entry));
    } else if (auto* hidden = std::get_if<HiddenDesktopEntry>(&scan)) {
        hidden_desktop_names.push_back(std::move(hidden->name));
    } else if (std::holds_alternative<DesktopIniSeen>(scan)) {
        desktop_ini = true;
    }
}

MenuEntry entry_from_path(std::string name, const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path && parent / name == path) {
        return make_shared_entry(std::make_shared<const fs::path>(parent), std::move(name));
    }
    return make_boxed_entry(path, std::move(name));
}

EntryScan entry_details(const ReadingContext& context, const DirItem& item) {
    const fs::path& folder = *context.parent;
    const Config& config = *context.config;
    const char* raw = item.name.data();  // NUL-terminated by the stream

    // The readable name; the exact path is built only where it is needed.
    const bool valid_name = is_valid_utf8(item.name);
    std::string name = valid_name ? std::string(item.name) : lossy_utf8(item.name);
    std::optional<fs::path> path_storage;
    const auto path = [&]() -> const fs::path& {
        if (!path_storage) path_storage = folder / item.name;
        return *path_storage;
    };

    // A slow read from here on is reported with this item's name.
    mark_read_step(ReadStep::metadata, folder, item.name);
    struct stat st {};

    // Names never shown; a desktop.ini only asks for localized names.
    if (is_always_hidden_name(name)) {
        if (name == "desktop.ini" && ::fstatat(item.dir_fd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0)
            return DesktopIniSeen{};
        return std::monostate{};
    }

    // The configured hide patterns, by name and by path.
    const FolderFilters& filters = *context.filters;
    if ((!filters.hide_name_patterns.empty() || !filters.hide_path_patterns.empty()) &&
        matches_any_pattern(filters, name, path().native()))
        return std::monostate{};

    // Items the folder's .gitignore rules leave out.
    if (context.gitignore) {
        GitignoreItem gitignore_item;
        gitignore_item.dir_fd = item.dir_fd;
        gitignore_item.path = raw;
        if (item.type_hint != DT_UNKNOWN) gitignore_item.is_dir = item.type_hint == DT_DIR;
        if (is_gitignored(*context.gitignore, item.name, gitignore_item)) return std::monostate{};
    }

    // A dead drive mounted here would hold the whole folder's read: its mount point shows
    // as a folder, and the drive is asked only when it is opened.
    const auto& mounts = context.hanging_mounts;
    if (!mounts.empty() && std::find(mounts.begin(), mounts.end(), item.name) != mounts.end()) {
        st.st_mode = S_IFDIR | 0755;
    } else if (::fstatat(item.dir_fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::monostate{};  // gone since the listing
    }

    // Dot names show only when hidden items are shown.
    const bool dot_name = !name.empty() && name[0] == '.';
    if (dot_name && !context.show_hidden) return std::monostate{};

    EntryDetails details;
    MenuEntry& entry = details.entry;
    entry.hidden = dot_name;
    entry.mtime = file_time(st.st_mtim);

    // The extension decides the icon and the link handling.
    entry.extension = name_extension(item.name);

    // Other systems' link files (.lnk, alias files) are never shown.
    if (link_file_kind(item.dir_fd, raw, entry.extension, st.st_mode, static_cast<std::uint64_t>(st.st_size)))
        return std::monostate{};

    // Desktop entries are read for their name, URL and visibility; a hidden one is listed by
    // name only when the show patterns keep it.
    std::optional<DesktopEntryData> desktop;
    if (S_ISDIR(st.st_mode)) {
        mark_read_step(ReadStep::folder_ini, folder, item.name);
    } else {
        mark_read_step(ReadStep::desktop_entry, folder, item.name);
        if (entry.extension == "desktop") desktop = context.platform->load_desktop_entry(path());
        if (desktop && desktop->hidden) {
            if (!context.show_hidden) {
                if (config.only_folders) return std::monostate{};
                if (name_matches_rule(filters.show_patterns, name, entry.extension))
                    return HiddenDesktopEntry{std::move(name)};
                return std::monostate{};
            }
            entry.hidden = 1;
        }
    }

    // Where a link points: a symbolic link's target, or a desktop entry's URL.
    std::optional<std::string> url;
    if (S_ISLNK(st.st_mode)) {
        entry.is_link = 1;
        if (config.resolve_links) {
            auto target = read_link_target(item.dir_fd, raw);
            details.target_path = target ? folder / *target : path();
            if (target && entry.extension != "desktop") {
                std::string target_ext = path_extension(*target);
                if (!target_ext.empty()) entry.extension = std::move(target_ext);
            }
        }
    } else if (!S_ISDIR(st.st_mode) && entry.extension == "desktop" && config.resolve_links) {
        entry.is_link = 1;
        if (desktop) {
            url = desktop->url;
        } else {
            url = resolve_shortcut_timed(*context.platform, folder, item.name, path());
        }
        if (url) details.target_path = fs::path(*url);
    }

    // A slow read while the icon is chosen is reported with this item's name.
    mark_read_step(ReadStep::own_icon, folder, item.name);

    // The entry shares the folder's path when its name is valid UTF-8; else it keeps the exact
    // path beside the readable name.
    if (valid_name) {
        entry.parent = context.parent;
        entry.name = std::move(name);
    } else {
        MenuEntry located = entry_from_path(std::move(name), path());
        entry.parent = std::move(located.parent);
        entry.extras = std::move(located.extras);
        entry.name = std::move(located.name);
    }

    // The desktop entry's own name and the link's target.
    if (desktop && desktop->display_name) entry.set_display_name(std::move(desktop->display_name));
    if (url) entry.set_link_target(fs::path(std::move(*url)));

    // What the entry shows as: a folder, an archive shown as a folder, or a file.
    if (S_ISDIR(st.st_mode)) {
        entry.kind = DisplayKind::folder;
    } else if (S_ISREG(st.st_mode) && entry.extension == "zip") {
        entry.kind = DisplayKind::zip_folder;
    } else {
        entry.kind = DisplayKind::file;
    }

    // Separators and whether the entry came from a desktop file.
    entry.separator_min = separator_min_for(config);
    entry.is_desktop_entry = desktop.has_value();
    return details;
}

}  // namespace kvn
