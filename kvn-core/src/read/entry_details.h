#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "entry/menu_entry.h"

namespace kvn {

struct Config;
struct FolderFilters;
struct GitignoreRules;
class DesktopPlatform;

// What every item of one folder read is decided with; shared read-only by the threads of
// the read.
struct ReadingContext {
    SharedPath parent;  // the folder, shared by its entries
    const Config* config = nullptr;
    const FolderFilters* filters = nullptr;
    const GitignoreRules* gitignore = nullptr;  // none unless `hide_gitignored`
    bool show_hidden = false;
    const DesktopPlatform* platform = nullptr;
    // Items that are mounts which may hang: listed as folders without asking their drive.
    std::vector<std::string> hanging_mounts;
};

// One item of an open directory. `name` points into the stream's buffer and must stay valid
// (and NUL-terminated) for the call.
struct DirItem {
    int dir_fd = -1;              // the open folder, for metadata relative to it
    std::string_view name;        // the raw file name bytes
    unsigned char type_hint = 0;  // DT_* of the directory entry; DT_UNKNOWN when not given
};

// The folder holds a "desktop.ini".
struct DesktopIniSeen {};
// A desktop entry hidden on this desktop that would otherwise be listed.
struct HiddenDesktopEntry {
    std::string name;
};
// A listed item: the entry and, for links, where it points (probed afterwards).
struct EntryDetails {
    std::optional<std::filesystem::path> target_path;
    MenuEntry entry;
};
// Nothing (not listed), or one of the three.
using EntryScan = std::variant<std::monostate, DesktopIniSeen, HiddenDesktopEntry, EntryDetails>;

// Decides one directory item.
EntryScan entry_details(const ReadingContext& context, const DirItem& item);

// What the scans of one folder add up to: the listed entries in stream order, the link
// targets to probe (by position in `entries`), the names of hidden desktop entries in
// stream order, and whether a "desktop.ini" was seen.
struct ScannedItems {
    std::vector<MenuEntry> entries;
    std::vector<std::pair<std::size_t, std::filesystem::path>> targets;
    std::vector<std::string> hidden_desktop_names;
    bool desktop_ini = false;

    // Takes in the next scan of the stream.
    void add(EntryScan&& scan);
};

// Names never listed: the order file and its temporaries, desktop.ini, Thumbs.db, ...
bool is_always_hidden_name(std::string_view name);

// Windows shortcuts (any "*.lnk") and macOS alias files (by their first 16 bytes) are
// never listed. `type` and `size` are the item's own (not followed) metadata.
bool is_link_file_kind(const std::filesystem::path& path, std::string_view extension, mode_t type,
                       std::uint64_t size);

// A bare entry for `name` at `path`: shared form when the parent and the name give the path
// back, else boxed.
MenuEntry entry_from_path(std::string name, const std::filesystem::path& path);

// Desktop entries read a second time for their URL, and the time that took.
extern std::atomic<std::uint64_t> shortcut_resolve_calls;
extern std::atomic<std::uint64_t> shortcut_resolve_nanos;

// 0, 3, 5 or 10 dashes by the `separators` setting.
std::uint8_t separator_min_for(const Config& config);

}  // namespace kvn
