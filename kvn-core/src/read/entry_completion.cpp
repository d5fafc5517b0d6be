/*
 * Completes the scanned entries of one folder in a fixed order. Link targets are asked about in
 * one batch, and the answers correct each link's kind, time and icon. Only then are entries
 * dropped, because the show rules depend on the corrected kind and the queued targets refer to
 * entries by position. Localized names come last, so they are looked up only for entries that
 * stay. The entries are changed in place and keep their order.
 */
#include "read/entry_completion.h"

#include <sys/stat.h>

#include "config/config.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"
#include "lib/path_key.h"
#include "platform/platform.h"
#include "read/read_step.h"
#include "text/lowercase.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Holds references, so it must not outlive the localized_names call that builds it.
struct KeepContext {
    const Config& config;
    const std::vector<NamePattern>& show_patterns;
    WithoutIcon without_icon;
    const DesktopPlatform& platform;
};

// Decides whether an entry stays, and sets only_in_search on those that reach the icon question.
// Folders pass before any rule, so the show patterns never drop one; a zip_folder is not a folder
// here and goes with only_folders.
bool keep_entry_generic_icon(const KeepContext& context, MenuEntry& entry, bool marked) {
    if (entry.kind == DisplayKind::folder) return true;
    if (context.config.only_folders) return false;
    if (!name_matches_rule(context.show_patterns, entry.name, entry.extension)) return false;
    // These stay without the platform being asked, which also spares a question about a target
    // that has just failed to answer.
    if (entry.target_unanswered || entry.sample || marked || context.without_icon == WithoutIcon::show) return true;
    const fs::path path = entry_path(entry);
    mark_read_step(ReadStep::generic_icon, path);
    std::optional<fs::path> target;
    if (const fs::path* link = entry.link_target()) target = *link;
    const bool generic = context.platform.needs_generic_icon(path, entry.extension, target);
    entry.only_in_search = generic;
    // A generic icon drops the entry only under hide; under the remaining setting it stays,
    // flagged only_in_search.
    return !(generic && context.without_icon == WithoutIcon::hide);
}

}  // namespace

std::vector<TargetAnswer> probe_targets_in_turn(const std::vector<fs::path>& paths, std::chrono::nanoseconds) {
    std::vector<TargetAnswer> answers;
    answers.reserve(paths.size());
    for (const auto& path : paths) {
        TargetAnswer answer;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            answer.kind = TargetAnswer::Kind::error;
        } else {
            answer.kind = TargetAnswer::Kind::metadata;
            answer.is_dir = S_ISDIR(st.st_mode);
            answer.is_regular = S_ISREG(st.st_mode);
            // Nanoseconds outside 0 to 999,999,999 leave the time at its default instead of
            // storing a broken one.
            if (st.st_mtim.tv_nsec >= 0 && st.st_mtim.tv_nsec < 1'000'000'000) {
                answer.mtime.seconds = st.st_mtim.tv_sec;
                answer.mtime.nanos = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
            }
        }
        answers.push_back(answer);
    }
    return answers;
}

CompletedEntries localized_names(const fs::path& folder, const Config& config, const DesktopPlatform& platform,
                                 const ProbeTargets& probe, std::chrono::nanoseconds time_limit,
                                 const FolderFilters& filters, std::vector<EntryScan> scans) {
    ScannedItems items;
    items.entries.reserve(scans.size());
    for (auto& scan : scans) items.add(std::move(scan));
    scans = {};
    return localized_names(folder, config, platform, probe, time_limit, filters, std::move(items));
}

CompletedEntries localized_names(const fs::path& folder, const Config& config, const DesktopPlatform& platform,
                                 const ProbeTargets& probe, std::chrono::nanoseconds time_limit,
                                 const FolderFilters& filters, ScannedItems items) {
    CompletedEntries out;

    // The scan's entries; a desktop.ini asks for localized names, and links whose targets must be
    // asked about are queued for one probe.
    const bool localize = items.desktop_ini;
    out.entries = std::move(items.entries);
    out.hidden_desktop_names = std::move(items.hidden_desktop_names);
    std::vector<std::size_t> request_positions;
    std::vector<fs::path> request_paths;
    request_positions.reserve(items.targets.size());
    request_paths.reserve(items.targets.size());
    // A position is an index into out.entries, valid only until the filter step below moves
    // entries.
    for (auto& [position, target] : items.targets) {
        request_positions.push_back(position);
        request_paths.push_back(std::move(target));
    }
    items.targets = {};

    // Ask the drives about all link targets at once, within the time limit; a target on a drive
    // that does not answer marks its entry and its drive prefix, once.
    std::vector<std::uint8_t> marks(out.entries.size(), 0);
    if (!request_paths.empty()) {
        mark_read_step(ReadStep::metadata_all, folder);
        const std::vector<TargetAnswer> answers = probe(request_paths, time_limit);
        std::vector<PathKey> unanswered_keys;
        for (std::size_t i = 0; i < request_paths.size(); ++i) {
            const std::size_t position = request_positions[i];
            MenuEntry& entry = out.entries[position];
            // Read before it is cleared: the flag comes in as a request and is set again only when
            // the target proves to be a regular file.
            const bool w = entry.icon_from_target;
            entry.icon_from_target = 0;
            // A probe that returns too few answers counts as silent for the rest: with three paths
            // and two answers, the third is no_answer.
            const TargetAnswer answer = i < answers.size() ? answers[i] : TargetAnswer{};
            // entry_details sets a link target for a desktop entry's URL but not for a symbolic
            // link, so this tells the two apart below.
            const bool has_target = entry.link_target() != nullptr;
            switch (answer.kind) {
                case TargetAnswer::Kind::no_answer: {
                    marks[position] = 1;
                    fs::path prefix = drive_prefix(request_paths[i]);
                    PathKey key(prefix);
                    bool seen = false;
                    for (const auto& k : unanswered_keys) seen = seen || k == key;
                    if (!seen) {
                        unanswered_keys.push_back(std::move(key));
                        out.unanswered_paths.push_back(std::move(prefix));
                    }
                    break;
                }
                // Either flag carries the entry past the icon question. The mark ends with this
                // call, while target_unanswered stays on the entry.
                case TargetAnswer::Kind::error:
                    if (has_target) {
                        marks[position] = 1;
                    } else {
                        entry.target_unanswered = 1;
                    }
                    break;
                case TargetAnswer::Kind::metadata:
                    // A symbolic link to a folder was scanned as a file and becomes a folder here;
                    // otherwise only_folders would drop it. A directory named like an archive is
                    // not regular, so it becomes a plain folder.
                    if (answer.is_regular && is_zip_name(entry_effective_path(entry).filename().native())) {
                        entry.kind = DisplayKind::zip_folder;
                    } else if (answer.is_dir) {
                        entry.kind = DisplayKind::folder;
                    }
                    // A symbolic link takes its target's time; a desktop entry with a URL keeps
                    // that of its own file.
                    if (!has_target) entry.mtime = answer.mtime;
                    if (answer.is_regular && w) {
                        entry.icon_from_target = 1;
                        const std::string extension = lowercase_extension(request_paths[i].filename().native());
                        entry.own_icon_flag = platform.own_icon(request_paths[i], extension);
                    }
                    break;
            }
        }
    }

    // Drop the entries the folder's filters hide and decide which show a generic icon.
    const KeepContext keep{config, filters.show_patterns, folder_without_icon(config.folder_filter, folder), platform};
    // Closes the gaps in place: if the second of three entries goes, the third moves from index 2
    // to 1 and the tail is erased from 2. The marks are not moved, so they are read by the old
    // index i.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        if (!keep_entry_generic_icon(keep, out.entries[i], marks[i])) continue;
        if (kept != i) out.entries[kept] = std::move(out.entries[i]);
        ++kept;
    }
    out.entries.erase(out.entries.begin() + static_cast<std::ptrdiff_t>(kept), out.entries.end());

    // Localized names from desktop.ini replace the file names they list.
    if (localize) {
        mark_read_step(ReadStep::localized_names, folder);
        auto names = platform.folder_localized_names(folder);
        for (auto& entry : out.entries) {
            if (names.empty()) break;
            // A name the entry already has, such as a desktop entry's own, wins over desktop.ini.
            if (entry.display_name()) continue;
            auto it = names.find(lowercase_text(entry.name));
            if (it == names.end()) continue;
            // Each name is moved out and used once. If "Docs" and "docs" both exist, the first in
            // order takes the name and the other keeps its file name.
            entry.set_display_name(std::move(it->second));
            names.erase(it);
        }
    }
    return out;
}

}  // namespace kvn
