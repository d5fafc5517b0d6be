#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/menu_root_config.h"
#include "entry/menu_entry.h"
#include "io/idle_io.h"
#include "lib/guarded.h"
#include "lib/path_key.h"
#include "platform/platform.h"
#include "read/entry_completion.h"
#include "read/entry_details.h"
#include "read/parallel_read.h"
#include "zip/zip_error.h"

namespace kvn {

struct Config;
class DesktopPlatform;

// The entries of one folder in menu order, with what the read noticed on the way.
struct FolderRead {
    std::vector<MenuEntry> entries;
    std::vector<std::string> hidden_desktop_names;    // directory order
    std::vector<std::filesystem::path> unanswered_paths;  // drive prefixes, each once
};

// Why a folder could not be read: a system error (errno), a damaged archive, or a folder
// whose drive did not answer in time.
struct FolderReadError {
    int os_error = 0;  // 0 when the failure did not come from the system
    std::string text;
    bool no_answer = false;  // the drive did not answer: nothing is known about the folder
    std::optional<ZipErrorKind> archive_kind;  // set when the archive holding the folder failed
};

using FolderReadResult = std::expected<FolderRead, FolderReadError>;

// The answer of a read whose folder did not answer in time.
FolderReadError folder_not_answering();

// The part of a folder read that runs under a ReadGuard. It calls `answered` once the folder
// has answered: it is open and its first names came back (for a folder inside an archive:
// the archive was found).
using GuardedReadJob = std::move_only_function<FolderReadResult(const std::function<void()>& answered)>;

// Runs `job` for `folder` so that its caller waits for the folder to answer at most
// `time_limit`, and afterwards until the read ends; a folder that does not answer in time
// gives folder_not_answering() while the job goes on without a waiter. A folder that cannot
// hang is read on the calling thread.
using ReadGuard = std::function<FolderReadResult(const std::filesystem::path& folder,
                                                 std::chrono::nanoseconds time_limit, GuardedReadJob job)>;

// The canonical paths of menu roots and of linked folders, so that a link and its target
// can be mapped onto each other.
struct FolderLinks {
    std::unordered_map<PathKey, std::filesystem::path> canonical_paths;
    std::unordered_map<PathKey, std::vector<std::filesystem::path>> link_entries;
    std::uint64_t link_generation = 0;
};

using GuardedLinks = Guarded<FolderLinks, LockRank::folder_links>;
using LinksWriter = GuardedLinks::Writer;

// One row of a folder inside a ZIP archive.
struct ArchiveRow {
    std::string name;
    bool is_folder = false;
    bool hidden = false;
    FileTime modified;
};

using ListArchiveFolder = std::function<std::expected<std::vector<ArchiveRow>, FolderReadError>(
    const std::filesystem::path& archive, std::string_view inner, const DesktopPlatform& platform)>;

// The rows of a folder inside a ZIP archive, member times turned into UTC with the
// platform's time zone.
std::expected<std::vector<ArchiveRow>, FolderReadError> list_zip_folder(const std::filesystem::path& archive,
                                                                        std::string_view inner,
                                                                        const DesktopPlatform& platform);

// The usage and manual order laid over a listing that is already in its sort mode's order.
using SortListing =
    std::function<void(const Config& config, const std::filesystem::path& folder, std::vector<MenuEntry>& entries)>;

// What a folder read uses of the folder cache: the configurations, the platform, the link
// maps, and the pieces the cache plugs in (the target probe, the archive reader, the order
// of usage and manual lists). Tests put in doubles.
struct FolderReadHost {
    Guarded<std::vector<MenuRootConfig>, LockRank::menu_configs> menu_configs;
    Guarded<std::shared_ptr<const Config>, LockRank::config> config;
    std::vector<std::filesystem::path> merged_folders;
    std::shared_ptr<const DesktopPlatform> platform;
    GuardedLinks links;
    ProbeTargets probe_targets = probe_targets_in_turn;
    ListArchiveFolder list_archive_folder = list_zip_folder;
    SortListing sort_listing;               // none: the sort mode's order stands
    ScanTuning scan_tuning;                 // how a large folder's items are shared with helpers
    ReadGuard read_guard;                   // none: the folder is read on the calling thread
    // The names of the items of a folder that are mounts which may hang (none: no such check).
    std::function<std::vector<std::string>(const std::filesystem::path&)> hanging_mounts_in;
};

// How long the probe of a read's link targets may wait.
inline constexpr std::chrono::nanoseconds foreground_time_limit = std::chrono::seconds(2);
inline constexpr std::chrono::nanoseconds preload_time_limit = std::chrono::milliseconds(250);

// The configuration of the menu whose root holds `path` (the longest root; of equal ones
// the later), else the current one.
std::shared_ptr<const Config> config_for_path(const FolderReadHost& host, const std::filesystem::path& path);

// Whether the folders at or below `folder` follow ".gitignore" files: the menu governing the
// folder does, or a menu whose root lies below it.
bool gitignore_followed_at_or_below(const FolderReadHost& host, const std::filesystem::path& folder);

// Whether `path` is the root or an extra folder of `config`, or a merged folder.
bool is_protected_folder(const FolderReadHost& host, const Config& config, const std::filesystem::path& path);

// The canonical path of a linked folder entry that has no link target; nothing otherwise.
std::optional<std::filesystem::path> canonical_entry_target(const MenuEntry& entry);

// Reads a folder on disk or inside a ZIP archive into its sorted entries, under the host's
// read guard when it has one. With `idle_io` the read runs at the idle I/O priority.
FolderReadResult read_folder_entries(FolderReadHost& host, const std::filesystem::path& path,
                                     std::chrono::nanoseconds time_limit, bool idle_io);


}  // namespace kvn
