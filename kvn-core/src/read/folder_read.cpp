/*
 * Reads one folder, on disk or inside a ZIP archive, into sorted menu entries. read_folder_entries
 * either hands the work to the host's guard or runs it directly; both ways lead to
 * read_folder_now, which picks the governing configuration, takes the disk or the archive path,
 * sorts, records links and then lets the host rearrange the listing. The configurations and link
 * maps in the host are shared behind locks, so they are copied out or changed under short-lived
 * readers and writers, with the file system asked for canonical paths before a writer is taken.
 */
#include "read/folder_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <span>

#include "config/config.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"
#include "gitignore/gitignore.h"
#include "lib/freed_memory.h"
#include "lib/text_arena.h"
#include "lib/thread_budget.h"
#include "lib/unique_fd.h"
#include "platform/platform.h"
#include "read/read_step.h"
#include "sort/menu_order.h"
#include "zip/zip_reader.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

FolderReadError system_error(int error) {
    return FolderReadError{error, std::strerror(error), false, std::nullopt};
}

// Returns a copy of the shared pointer: the reader is a temporary that ends with this statement,
// and the copy keeps the configuration alive after that.
std::shared_ptr<const Config> current_config(const FolderReadHost& host) {
    return *host.config.read();
}

void sort_in_mode_order(const FolderReadHost& host, std::vector<MenuEntry>& entries, const Config& config,
                        const fs::path& path) {
    // A budget function in the scan tuning takes precedence over the process-wide helper budget.
    const std::size_t budget = host.scan_tuning.budget ? host.scan_tuning.budget() : helper_thread_budget();
    sort_part_parallel(std::span<MenuEntry>(entries), folder_sort_mode(config, path), budget);
}

// The directory stream of a guarded read: tells the guard once the first names came back,
// which is when the folder's drive has answered.
class AnsweringStream final : public ItemStream {
public:
    AnsweringStream(int dir_fd, const std::function<void()>& answered) : stream_(dir_fd), answered_(answered) {}
    int dir_fd() const override { return stream_.dir_fd(); }
    // The names are fetched before the guard is told, since that fetch is what may hang. The
    // result is not looked at first, so a folder without any names counts as answered too. Later
    // calls skip the report.
    bool next(StreamItem& item) override {
        const bool more = stream_.next(item);
        if (!told_) {
            told_ = true;
            answered_();
        }
        return more;
    }
    void keep_names() override { stream_.keep_names(); }

private:
    DirectoryStream stream_;
    // Held by reference, so the function passed in has to outlive the stream.
    const std::function<void()>& answered_;
    bool told_ = false;
};

// A folder on disk: open, scan, complete.
std::expected<CompletedEntries, FolderReadError> read_disk_folder(FolderReadHost& host, const Config& config,
                                                                  const fs::path& path,
                                                                  std::chrono::nanoseconds time_limit,
                                                                  const std::function<void()>& answered) {
    const FolderFilters filters = apply_folder_filters(config, path);
    std::optional<GitignoreRules> gitignore;
    if (config.hide_gitignored) gitignore = load_gitignore_rules(path);

    // The context holds plain pointers to the configuration, the filters and the rules, so these
    // locals must live until the scan has returned.
    ReadingContext context;
    context.config = &config;
    context.filters = &filters;
    context.gitignore = gitignore ? &*gitignore : nullptr;
    context.show_hidden = shows_hidden_items(config);
    context.platform = host.platform.get();
    if (host.hanging_mounts_in) context.hanging_mounts = host.hanging_mounts_in(path);

    mark_read_step(ReadStep::read_dir, path);
    context.parent = std::make_shared<const fs::path>(path);
    // O_DIRECTORY makes a path that is not a folder fail here instead of in the scan. The open
    // follows a link, while the entries keep the path they were asked for as parent, not the
    // link's target.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return std::unexpected(system_error(errno));
    // Without search permission the names list but none of them can be looked at: the folder
    // would show as empty although it holds items. Asked of the open folder, not its path again.
    if (::faccessat(fd.get(), ".", X_OK, AT_EACCESS) != 0 && errno == EACCES)
        return std::unexpected(system_error(EACCES));
    FolderScan scan;
    // An unguarded read passes an empty function, which tests false, and uses the plain stream.
    if (answered) {
        AnsweringStream stream(fd.get(), answered);
        scan = scan_folder(stream, context, host.scan_tuning);
    } else {
        DirectoryStream stream(fd.get());
        scan = scan_folder(stream, context, host.scan_tuning);
    }

    // The time limit goes only into this completing step. Opening and scanning above have no limit
    // of their own; a caller that must not wait for them relies on the read guard.
    return localized_names(path, config, *host.platform, host.probe_targets, time_limit, filters,
                           std::move(scan.items));
}

// The folder `inner` of the archive, as entries in directory order.
std::expected<CompletedEntries, FolderReadError> read_archive_folder(FolderReadHost& host, const Config& config,
                                                                     const fs::path& path, const fs::path& archive,
                                                                     std::string_view inner) {
    const FolderFilters filters = apply_folder_filters(config, path);
    const bool show_hidden = shows_hidden_items(config);

    mark_read_step(ReadStep::zip_folder, path);
    if (!host.list_archive_folder) return std::unexpected(system_error(ENOTSUP));
    auto rows = host.list_archive_folder(archive, inner, *host.platform);
    if (!rows) return std::unexpected(std::move(rows.error()));

    // Only the entries are filled for an archive; the other results of a read keep their defaults.
    CompletedEntries out;
    auto parent = std::make_shared<const fs::path>(path);
    const std::uint8_t separator_min = separator_min_for(config);
    for (auto& row : *rows) {
        if (row.hidden && !show_hidden) continue;
        // This moves the name out of the row, so everything below has to use the entry's name.
        MenuEntry entry = make_shared_entry(parent, std::move(row.name));
        entry.mtime = row.modified;
        entry.extension = lowercase_extension(entry.name);
        entry.hidden = row.hidden;
        entry.in_archive = 1;
        entry.kind = row.is_folder ? DisplayKind::folder : DisplayKind::file;
        entry.separator_min = separator_min;
        // The full path is built only when there are patterns to match. For the folder
        // "/a/b.zip/docs" and the row "x.txt" it is "/a/b.zip/docs/x.txt".
        if ((!filters.hide_name_patterns.empty() || !filters.hide_path_patterns.empty()) &&
            matches_any_pattern(filters, entry.name, (*parent / entry.name.view()).native()))
            continue;
        // Folders pass whatever the show patterns say; a file is dropped when only folders are
        // wanted or when no show pattern accepts it.
        if (!row.is_folder &&
            (config.only_folders || !name_matches_rule(filters.show_patterns, entry.name, entry.extension)))
            continue;
        out.entries.push_back(std::move(entry));
    }
    return out;
}

// Brings the host's link maps up to date with a finished read: first the folder itself if it is
// protected, then the linked folders among its entries.
void report_links(FolderReadHost& host, const fs::path& folder, const std::vector<MenuEntry>& entries) {
    const PathKey folder_key(folder);

    // A menu root reached through a link.
    if (const auto config = current_config(host); config && is_protected_folder(host, *config, folder)) {
        mark_read_step(ReadStep::canonicalize, folder);
        std::error_code ec;
        const fs::path canonical = fs::canonical(folder, ec);
        if (!ec && !same_path(canonical, folder)) {
            auto links = host.links.write();
            auto it = links->canonical_paths.find(folder_key);
            // A root whose canonical path is already recorded unchanged leaves the generation
            // alone, so repeated reads of it do not look like a change.
            if (it == links->canonical_paths.end() || !same_path(it->second, canonical)) {
                links->canonical_paths[folder_key] = canonical;
                ++links->link_generation;
            }
        }
    }

    // Resolved into a local list first, because canonicalizing touches the file system and should
    // not happen while the writer is held.
    std::vector<std::pair<fs::path, fs::path>> linked;
    for (const auto& entry : entries) {
        if (!entry.is_link || entry.kind != DisplayKind::folder) continue;  // the common case, without a call
        if (auto target = canonical_entry_target(entry)) linked.emplace_back(entry_path(entry), std::move(*target));
    }
    if (linked.empty()) {
        // A folder that has no links and had none recorded ends here with just a reader. If links
        // were recorded earlier, the code goes on so that they get removed.
        if (!host.links.read()->link_entries.contains(folder_key)) return;
    }

    auto links = host.links.write();
    if (auto it = links->link_entries.find(folder_key); it != links->link_entries.end()) {
        // The previous set is taken out whole before the new one goes in. If "/m" had the links a
        // and b and now has only b, both are erased and b is added again, so nothing of a stays
        // behind.
        for (const auto& old : it->second) links->canonical_paths.erase(PathKey(old));
        links->link_entries.erase(it);
    }
    if (!linked.empty()) {
        std::vector<fs::path> paths;
        paths.reserve(linked.size());
        for (auto& [entry_path_, canonical] : linked) {
            paths.push_back(entry_path_);
            links->canonical_paths[PathKey(entry_path_)] = std::move(canonical);
        }
        links->link_entries[folder_key] = std::move(paths);
    }
    ++links->link_generation;
}

}  // namespace

std::expected<std::vector<ArchiveRow>, FolderReadError> list_zip_folder(const fs::path& archive,
                                                                        std::string_view inner,
                                                                        const DesktopPlatform& platform) {
    // The offset is asked for each instant, since a zone's offset can differ between summer and
    // winter dates.
    auto rows = read_zip_listing(archive, inner, [&platform](const FileTime& instant) {
        return platform.local_utc_offset(instant.seconds, instant.nanos);
    });
    if (!rows) {
        const ZipError& error = rows.error();
        // Carries both the system error and the archive error kind, so callers can tell a damaged
        // archive from a plain read failure.
        return std::unexpected(FolderReadError{error.system_errno, error.text(), false, error.kind});
    }
    std::vector<ArchiveRow> out;
    out.reserve(rows->size());
    for (auto& row : *rows) out.push_back(ArchiveRow{std::move(row.name), row.is_folder, row.hidden, row.modified});
    return out;
}

std::shared_ptr<const Config> config_for_path(const FolderReadHost& host, const fs::path& path) {
    {
        const auto menus = host.menu_configs.read();
        const PathKey key(path);
        const MenuRootConfig* found = nullptr;
        for (const auto& menu : *menus) {
            if (!key.is_at_or_below(PathKey(menu.root))) continue;
            // All candidates contain the same path, so the longer root is the deeper one. For
            // "/home/docs/x" the root "/home/docs" (10 bytes) beats "/home" (5 bytes) in either
            // order; the equals sign lets the later of two equal roots win.
            if (!found || menu.root.native().size() >= found->root.native().size()) found = &menu;
        }
        // The pointer refers into the guarded list, so the configuration is copied out while the
        // reader still exists. Without a match the scope closes first, and the two locks are never
        // held together here.
        if (found) return found->config;
    }
    return current_config(host);
}

bool gitignore_followed_at_or_below(const FolderReadHost& host, const fs::path& folder) {
    if (const auto config = config_for_path(host, folder); config && config->hide_gitignored) return true;
    const auto menus = host.menu_configs.read();
    const PathKey key(folder);
    return std::ranges::any_of(*menus, [&](const MenuRootConfig& menu) {
        // The test runs the other way round than in config_for_path: the menu's root must lie at
        // or below the folder. For "/home", a menu at "/home/src" that hides ignored items gives
        // true even if the menu governing "/home" does not.
        return menu.config && menu.config->hide_gitignored && PathKey(menu.root).is_at_or_below(key);
    });
}

// Only the listed folders themselves match; a folder below one of them is not protected.
bool is_protected_folder(const FolderReadHost& host, const Config& config, const fs::path& path) {
    const PathKey key(path);
    if (key == PathKey(config.root)) return true;
    for (const auto& extra : config.extra_paths) {
        if (key == PathKey(extra.path)) return true;
    }
    for (const auto& merged : host.merged_folders) {
        if (key == PathKey(merged)) return true;
    }
    return false;
}

std::optional<fs::path> canonical_entry_target(const MenuEntry& entry) {
    if (!entry.is_link || entry.kind != DisplayKind::folder) return std::nullopt;
    if (entry.link_target()) return std::nullopt;
    const fs::path path = entry_path(entry);
    mark_read_step(ReadStep::canonicalize, path);
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    // A link that cannot be resolved, such as a dangling one, gives nothing and so gets no
    // mapping.
    if (ec) return std::nullopt;
    return canonical;
}

namespace {

FolderReadResult read_folder_now(FolderReadHost& host, const fs::path& path, std::chrono::nanoseconds time_limit,
                                 bool idle_io, const std::function<void()>& answered) {
    // Held for the whole read, so filtering and sorting use one configuration even if the host's
    // is replaced meanwhile.
    const std::shared_ptr<const Config> config = config_for_path(host, path);

    IdleIoScope idle(idle_io);
    std::expected<CompletedEntries, FolderReadError> completed;
    if (auto archive = split_zip_path(path)) {
        // Reported before the listing is read: for an archive, finding it is what counts as the
        // answer.
        if (answered) answered();
        completed = read_archive_folder(host, *config, path, archive->first, archive->second);
    } else {
        completed = read_disk_folder(host, *config, path, time_limit, answered);
    }
    // What the scan freed would stay resident beside the sort's records and keys, at the
    // read's peak, since those take fresh room.
    if (completed && completed->entries.size() >= give_back_after_entries) give_back_freed_memory();
    if (completed) sort_in_mode_order(host, completed->entries, *config, path);
    // Comes before the error return and the link lookups, so only reading and sorting fall under
    // the idle priority.
    idle.restore();
    if (!completed) return std::unexpected(std::move(completed.error()));

    report_links(host, path, completed->entries);
    if (host.sort_listing) {
        // Looked up again because the configuration may have changed during the read, and the
        // usage and manual order should follow the current one.
        const auto latest = config_for_path(host, path);
        host.sort_listing(*latest, path, completed->entries);
    }
    // A large read freed tens of megabytes of names, keys and indexes between the listing's
    // own blocks, which the allocator would otherwise keep for good. The thread's spare text
    // blocks go too: they would spare the next read a few hundred page faults, a read this
    // large takes a hundred milliseconds.
    if (completed->entries.size() >= give_back_after_entries) {
        TextArena::free_spare_blocks();
        give_back_freed_memory();
    }
    FolderRead read;
    read.entries = std::move(completed->entries);
    read.hidden_desktop_names = std::move(completed->hidden_desktop_names);
    read.unanswered_paths = std::move(completed->unanswered_paths);
    return read;
}

}  // namespace

FolderReadError folder_not_answering() {
    return FolderReadError{ETIMEDOUT, "Ordner antwortet nicht", true, std::nullopt};
}

FolderReadResult read_folder_entries(FolderReadHost& host, const fs::path& path, std::chrono::nanoseconds time_limit,
                                     bool idle_io) {
    if (!host.read_guard) return read_folder_now(host, path, time_limit, idle_io, {});
    // The guard keeps the host alive while the job runs, also past the caller.
    FolderReadHost* reader = &host;
    // The job may outlive this call when the folder does not answer in time, so the path is
    // captured as a copy rather than by reference. The same limit serves the guard's wait and,
    // inside the job, the completing step.
    return host.read_guard(path, time_limit,
                           [reader, path, time_limit, idle_io](const std::function<void()>& answered) {
                               return read_folder_now(*reader, path, time_limit, idle_io, answered);
                           });
}

}  // namespace kvn
