/*
 * Builds the texts about a row's entry in two stages. The first resolves a level and row to an
 * entry and copies its paths into a plan; the second works from that plan or from a file path
 * alone, so a worker can run it without touching the menu. File reads are bounded, and a failed
 * one gives an empty text or falls back on the parent folder.
 */
#include "level_actions/entry_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "xdg/desktop_entry.h"
#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "lib/unique_fd.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "levels/levels.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// An entry without a stored parent falls back on the folder part of its full path. With neither,
// the result is an empty path, which foreign_parent_folder takes as no foreign folder.
fs::path entry_texts_parent(const MenuEntry& entry) {
    if (const fs::path* parent = entry.parent.get()) return *parent;
    return entry.full_path() ? entry.full_path()->parent_path() : fs::path();
}

// At most `limit` bytes from the start of a regular file. Opening never waits for a writer
// (a pipe opens at once and is refused by its type).
std::string entry_texts_read_start(const fs::path& path, std::size_t limit) {
    // O_NOCTTY keeps a terminal device at this path from becoming the controlling terminal, since
    // the type can be checked only after the open.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    // The check uses the open descriptor, so it judges the very file that is read even if the path
    // is replaced meanwhile.
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    // One read may return less than asked, so the loop runs until the limit or the end of the
    // file. An interrupted read is repeated; another error drops the bytes read so far.
    while (filled < limit) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    // A cut-off last line would give a cut-off value.
    if (filled == limit) bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
    return bytes;
}

}  // namespace

std::optional<fs::path> foreign_parent_folder(const Levels& menu, const fs::path& level_folder,
                                              const MenuEntry& entry) {
    const fs::path parent = entry_texts_parent(entry);
    if (parent.empty()) return std::nullopt;
    const PathKey key(parent);
    if (key == PathKey(level_folder)) return std::nullopt;
    bool main_root = false;
    main_root = is_main_root_path(menu, false, level_folder);
    if (!main_root) return std::nullopt;
    for (const ExtraPath& extra : menu_config(menu).extra_paths) {
        // With the extra folder /srv/menu, an entry in /srv/menu/tools matches only when the
        // folder is recursive; an entry directly in /srv/menu matches either way.
        const PathKey item(extra.path);
        if (extra.recursive ? key.is_at_or_below(item) : key == item) return parent;
    }
    return std::nullopt;
}

const MenuEntry* callback_entry(const Levels& menu, std::int32_t level, std::int32_t row) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (index >= menu.count() || row < 0) return nullptr;
    return level_entry_at(menu.at(index), static_cast<std::size_t>(row));
}

bool entry_from_other_folder(const Levels& menu, std::int32_t level, std::int32_t row) {
    const MenuEntry* entry = callback_entry(menu, level, row);
    if (!entry) return false;
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    return foreign_parent_folder(menu, menu.at(index).path, *entry).has_value();
}

std::optional<LocationPlan> entry_location_plan(const Levels& menu, std::int32_t level, std::int32_t row) {
    const MenuEntry* entry = callback_entry(menu, level, row);
    if (!entry) return std::nullopt;
    // callback_entry has already checked this index against the open levels, so at() below stays
    // in range.
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    LocationPlan plan;
    plan.entry = entry_path(*entry);
    plan.parent = entry_texts_parent(*entry);
    plan.is_link = entry->is_link != 0;
    if (plan.is_link) {
        // Filled for links only: the text of any other entry shows its parent folder anyway.
        plan.foreign_folder = foreign_parent_folder(menu, menu.at(index).path, *entry);
        if (entry->link_target()) plan.link_target = *entry->link_target();
    }
    return plan;
}

std::string entry_location_text(const LocationPlan& plan, bool read_links) {
    std::optional<fs::path> target = plan.link_target;
    if (plan.is_link && !target && read_links) {
        std::error_code error;
        // The error_code form does not throw: a link removed since the plan was made leaves the
        // target empty, and the text falls back on the parent folder.
        fs::path read = fs::read_symlink(plan.entry, error);
        if (!error && !read.empty()) target = read.is_relative() ? plan.parent / read : read;
    }
    std::string text;
    if (plan.is_link && target) {
        if (plan.foreign_folder) text = plan.foreign_folder->string() + "\n";
        text += "→ " + target->string();
    } else {
        text = plan.parent.string();
    }
    return text;
}

bool is_desktop_file_name(std::string_view name) {
    constexpr std::string_view suffix = ".desktop";
    return name.size() > suffix.size() && name.ends_with(suffix);
}

std::string read_desktop_comment(const fs::path& path, std::span<const std::string> comment_keys) {
    const std::string text = entry_texts_read_start(path, tooltip_read_bytes);
    if (text.empty()) return {};
    // An empty value does not end the search, so a blank translated comment gives way to the next
    // key that has text.
    for (const auto& value : parse_desktop_lines(text, comment_keys)) {
        if (value && !value->empty()) return unescape_desktop_value(*value);
    }
    return {};
}

}  // namespace kvn
