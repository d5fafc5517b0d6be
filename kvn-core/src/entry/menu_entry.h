#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/menu_entry_parts.h"

namespace kvn {

// Seconds since 1970 plus nanoseconds; nanoseconds 0xFFFFFFFF mean "no time known". Packed
// to 12 bytes, so that the flags of a MenuEntry fill the rest of its first 16.
struct [[gnu::packed, gnu::aligned(4)]] FileTime {
    static constexpr std::uint32_t no_time = 0xFFFF'FFFF;
    std::int64_t seconds = 0;
    std::uint32_t nanos = no_time;

    bool known() const { return nanos != no_time; }
    bool operator==(const FileTime&) const = default;
};

// What few entries have: the link data of links and desktop entries, and the exact path of a
// boxed entry.
struct EntryExtras {
    std::optional<std::filesystem::path> link_target;
    std::optional<std::string> display_name;
    std::optional<std::filesystem::path> full_path;  // boxed form only

    bool empty() const { return !link_target && !display_name && !full_path; }
};

enum class DisplayKind : std::uint8_t { folder = 0, file = 1, zip_folder = 2 };

// One listed item of a menu. Entries of one read share their folder path (`parent`); an item
// whose path cannot be rebuilt from the folder and its readable name keeps its exact path
// in `extras` instead (the boxed form). Laid out for size (64 bytes): a cache holds millions
// of them.
struct MenuEntry {
    FileTime mtime;
    // One bit each: a cache holds millions of entries. An entry is written by one thread at a
    // time, as a whole.
    bool is_link : 1 = false;
    bool hidden : 1 = false;
    bool only_in_search : 1 = false;
    bool target_unanswered : 1 = false;
    bool own_icon_flag : 1 = false;
    bool icon_from_target : 1 = false;
    bool sample : 1 = false;
    bool is_desktop_entry : 1 = false;
    bool in_archive : 1 = false;
    DisplayKind kind = DisplayKind::file;
    std::uint8_t separator_min = 3;
    ShortText extension;                               // lower case, without the dot
    SharedPath parent;                    // shared form; null when boxed
    NameText name;                        // readable name (U+FFFD for bad bytes)
    std::unique_ptr<EntryExtras> extras;  // absent when all its fields are

    MenuEntry() = default;
    MenuEntry(MenuEntry&&) noexcept = default;
    MenuEntry& operator=(MenuEntry&&) noexcept = default;
    // A copy is a full copy, except the shared parent path (see clone_entry_record).
    MenuEntry(const MenuEntry& other);
    MenuEntry& operator=(const MenuEntry& other);

    bool boxed() const { return full_path() != nullptr; }
    // The exact path of a boxed entry, the link's target, the entry's own display name; each
    // null when the entry has none.
    const std::filesystem::path* full_path() const { return extra(&EntryExtras::full_path); }
    const std::filesystem::path* link_target() const { return extra(&EntryExtras::link_target); }
    const std::string* display_name() const { return extra(&EntryExtras::display_name); }

    // Sets or clears one field of the extras, dropping the record once all are absent.
    void set_link_target(std::optional<std::filesystem::path> target);
    void set_display_name(std::optional<std::string> display);
    void set_full_path(std::optional<std::filesystem::path> path);

private:
    template <typename T>
    const T* extra(std::optional<T> EntryExtras::*field) const {
        if (!extras) return nullptr;
        const std::optional<T>& value = (*extras).*field;
        return value ? &*value : nullptr;
    }
};

// Whether a divider's name may open with this byte: a digit, space, dot, underscore or dash.
constexpr bool divider_may_open_with(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '_' || c == '-';
}

// False when the entry cannot be a divider: its name does not open with digits, spaces, dots,
// underscores or a dash. Looks at the first byte only.
inline bool entry_may_be_divider(const MenuEntry& entry) {
    if (entry.separator_min == 0 || entry.name.empty()) return false;
    return divider_may_open_with(entry.name.front());
}

// False when the entry cannot be a divider either: past its leading digits, spaces, dots and
// underscores it lacks the dashes a divider opens with. Reads ASCII bytes only.
bool entry_opens_like_divider(const MenuEntry& entry);

// The name without its extension, unless the only dot opens the name.
std::string_view cut_name_extension(std::string_view name);
// The name shown for an entry: cut before its last '.' for files when extensions are hidden,
// and always for link-like files (.lnk, .url, .webloc, .desktop). A view into `entry.name`.
std::string_view entry_display_name(const MenuEntry& entry, bool hide_extensions);
// Links (.lnk, .url, .webloc, .desktop) show their name without the extension whatever the
// setting.
bool entry_hides_own_extension(const MenuEntry& entry);

// A shared-form entry: `parent` is the listed folder, shared by all entries of one read.
MenuEntry make_shared_entry(SharedPath parent, std::string name);
// A boxed entry with its exact path and readable name.
MenuEntry make_boxed_entry(std::filesystem::path full_path, std::string name);

MenuEntry clone_entry_record(const MenuEntry& entry);

// `parent` joined with `name`, or the stored full path.
std::filesystem::path entry_path(const MenuEntry& entry);
// The link target when there is one, else entry_path.
std::filesystem::path entry_effective_path(const MenuEntry& entry);

// The archive holding `path` and the inner path ("a/b", "" for the archive itself), or
// nothing. Only components named "*.zip" (any case) cost a system call.
std::optional<std::pair<std::filesystem::path, std::string>> split_zip_path(const std::filesystem::path& path);

// Whether the entry is an archive or lies in one, as its listing says, without a look at the disk:
// a link's target, which the listing does not follow into an archive, is left to its opener.
bool entry_is_archive_or_member(const MenuEntry& entry);

// The path cut after its first three components: /media/user/Stick/x gives /media/user.
std::filesystem::path drive_prefix(const std::filesystem::path& path);

// Whether a file name ends in ".zip" (any case) with something before the dot.
bool is_zip_name(std::string_view name);

// The lower-cased text after the last dot of a name; empty without one or when the only dot
// starts the name. Bad bytes become U+FFFD first.
std::string lowercase_extension(std::string_view name);

}  // namespace kvn
