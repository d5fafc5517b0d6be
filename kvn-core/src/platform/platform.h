#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvn {

struct Config;

// What the folder reader needs of a desktop entry file.
struct DesktopEntryData {
    std::optional<std::string> display_name;  // localized for the current languages
    std::optional<std::string> url;           // the URL key; a link's file address as its local path
    bool hidden = false;                      // NoDisplay, Hidden, OnlyShowIn / NotShowIn
};

// The desktop services the folder readers use. One shared object; every operation may be
// called from any thread at the same time.
class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;

    // Whether the item brings its own icon.
    virtual bool own_icon(const std::filesystem::path& path, std::string_view extension) const = 0;
    // Whether the item would only get a generic icon.
    virtual bool needs_generic_icon(const std::filesystem::path& path, std::string_view extension,
                                    const std::optional<std::filesystem::path>& link_target) const = 0;
    // Display names of a folder's items, keyed by the lower-cased file name.
    virtual std::unordered_map<std::string, std::string> folder_localized_names(
        const std::filesystem::path& folder) const = 0;
    // Seconds east of UTC of the local time zone at that instant; 0 when unknown.
    virtual std::int64_t local_utc_offset(std::int64_t seconds, std::uint32_t nanos) const = 0;
    // Whether the path's first component names a network share; touches no file.
    virtual bool is_network_path(const std::filesystem::path& path) const = 0;
    // The mounted drive folders, in path order without repeats; never fails.
    virtual std::vector<std::filesystem::path> list_drive_folders() const = 0;
    // The desktop entry of a regular file; nothing when it cannot be read as one or holds
    // no [Desktop Entry] group.
    virtual std::optional<DesktopEntryData> load_desktop_entry(const std::filesystem::path& path) const = 0;
    // Whether the desktop's file lists show hidden files.
    virtual bool desktop_shows_hidden_files() const = 0;
    // The folder a menu path stands for: the path itself, or the folder that a link entry at
    // the path points to (the folder probe resolves each menu folder with it).
    virtual std::filesystem::path folder_behind(const std::filesystem::path& path) const { return path; }
};

// Whether the desktop shows hidden files, as start-up and every opening of a menu last
// stored it; read while `hidden_files` is "system".
void set_desktop_shows_hidden(bool shown);
bool desktop_shows_hidden();

// Whether menus show hidden items: `hidden_files` "show" or "hide", or with "system" what the
// desktop last said.
bool shows_hidden_items(const Config& config);

}  // namespace kvn
