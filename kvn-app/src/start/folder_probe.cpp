/*
 * Looks up what the menu's configured folders resolve to without letting a silent drive hold up
 * the caller, and assembles the setup of the folder cache. The configured paths are flattened into
 * one list, and a path's index there, its position, identifies it until the answer is written
 * back. Positions with the same normalized path form a group, each group gets one detached thread,
 * and the answers return over a channel. The cache setup is a separate step that works on whatever
 * configuration it is handed.
 */
#include "start/folder_probe.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "cache/folder_cache.h"
#include "config/menu_settings.h"
#include "config/policy.h"
#include "platform/platform.h"
#include "lib/channel.h"
#include "lib/thread.h"
#include "log/log.h"
#include "probe/hang_guard.h"
#include "probe/probe_registry.h"
#include "probe/probe_targets.h"

namespace kvn {

namespace fs = std::filesystem;

// The order is a contract with take_answers, which walks the configuration the same way: with two
// extra paths and one other root, the root is position 0, the extras 1 and 2, the other root 3,
// and the filter rules start at 4.
std::vector<fs::path> probe_folder_list(const Config& config) {
    std::vector<fs::path> folders{config.root};
    for (const auto& extra : config.extra_paths) folders.push_back(extra.path);
    for (const auto& other : config.other_roots) folders.push_back(other.path);
    for (const auto& rule : config.folder_filter) folders.push_back(rule.path);
    return folders;
}

fs::path lexically_normalized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // lexically_normal keeps a trailing slash, so "/mnt/a/" has an empty file name and is cut to
    // "/mnt/a". "/" has no relative part and stays as it is.
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

// Groups by spelling alone, without touching the disk: "/mnt/a", "/mnt/a/" and "/mnt/b" give the
// members {0, 1} and {2}. Two links to one folder stay separate groups.
std::vector<ProbeGroup> group_probe_folders(const std::vector<fs::path>& folders) {
    std::vector<ProbeGroup> groups;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const fs::path key = lexically_normalized(folders[i]);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const ProbeGroup& g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back(ProbeGroup{key, {i}});
        } else {
            group->members.push_back(i);
        }
    }
    return groups;
}

namespace {

// `group` indexes the groups and their pending states, `position` the flat folder list and the
// answers.
struct ProbeAnswerMessage {
    std::size_t group = 0;
    std::size_t position = 0;
    fs::path resolved;
};

// A position without an answer keeps its configured path, but still advances the index, or later
// answers would land on the wrong entries.
void take_answers(Config& config, const std::vector<std::optional<fs::path>>& answers) {
    std::size_t i = 0;
    const auto take = [&](fs::path& path) {
        if (answers[i]) path = *answers[i];
        ++i;
    };
    take(config.root);
    for (auto& extra : config.extra_paths) take(extra.path);
    for (auto& other : config.other_roots) take(other.path);
    for (auto& rule : config.folder_filter) take(rule.path);
}

}  // namespace

Config probe_menu_folders(Config resolved, const std::shared_ptr<const DesktopPlatform>& platform,
                          std::chrono::nanoseconds per_folder) {
    const std::vector<fs::path> folders = probe_folder_list(resolved);
    const std::vector<ProbeGroup> groups = group_probe_folders(folders);
    auto [sender, receiver] = make_channel<ProbeAnswerMessage>();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The thread gets its own copies, since it can outlive this call and the lists in it.
        std::vector<std::pair<std::size_t, fs::path>> members;
        for (std::size_t position : groups[g].members) members.emplace_back(position, folders[position]);
        // Detached: a folder that never answers keeps its thread in the file system.
        start_detached_thread("probe", [g, members = std::move(members), platform, sender] {
            for (const auto& [position, path] : members) {
                if (!sender.send(ProbeAnswerMessage{g, position, platform->folder_behind(path)})) return;
            }
        });
    }
    // Leaves the threads as the only senders, so the channel can disconnect once they have all
    // ended.
    sender = {};

    struct Pending {
        std::size_t answered = 0;
        std::chrono::steady_clock::time_point deadline;
        bool open = true;
    };
    std::vector<Pending> pending(groups.size());
    const auto start = std::chrono::steady_clock::now();
    // The wait applies to each answer, not to the whole group: with 2 s and three members, a group
    // may take almost 6 s as long as no single answer needs 2 s.
    for (auto& group : pending) group.deadline = start + per_folder;
    std::size_t open_groups = groups.size();
    std::vector<std::optional<fs::path>> answers(folders.size());

    while (open_groups > 0) {
        auto earliest = std::chrono::steady_clock::time_point::max();
        for (const auto& group : pending) {
            // Closed groups must not count: their past deadline would end every wait at once and
            // turn the loop into a busy one.
            if (group.open) earliest = std::min(earliest, group.deadline);
        }
        auto next = receiver.recv_until(earliest);
        if (next.status == RecvStatus::ok) {
            const auto& answer = *next.value;
            auto& group = pending[answer.group];
            // Stored even when the group has already timed out, as long as another group keeps the
            // loop running. Such an answer is not counted, or open_groups would drop twice for one
            // group.
            answers[answer.position] = answer.resolved;
            if (!group.open) continue;
            if (++group.answered < groups[answer.group].members.size()) {
                group.deadline = std::chrono::steady_clock::now() + per_folder;
            } else {
                group.open = false;
                --open_groups;
            }
        } else if (next.status == RecvStatus::disconnected) {
            break;
        } else {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t g = 0; g < pending.size(); ++g) {
                if (!pending[g].open || pending[g].deadline > now) continue;
                log_line("Laufwerk antwortet nicht: {}", groups[g].key.string());
                pending[g].open = false;
                --open_groups;
            }
        }
    }
    // Late answers go nowhere once the receiver is gone.
    take_answers(resolved, answers);
    return resolved;
}

namespace {

// Those of the folders that are folders, asked within the hang guard's wait: one on a drive
// that does not answer is logged and left out, it does not hold the start.
std::vector<fs::path> answering_folders(std::vector<fs::path> candidates) {
    const std::vector<ProbeAnswer> answers = probe_paths_parallel(candidates);
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < candidates.size() && i < answers.size(); ++i)
        if (answers[i].is_dir()) folders.push_back(std::move(candidates[i]));
    return folders;
}

}  // namespace

// The first other root marked `apps` takes in the application folders from the environment.
// Without one, merged_folders stays empty.
std::shared_ptr<FolderCache> build_folder_cache(const std::shared_ptr<const Config>& effective,
                                                const std::shared_ptr<const DesktopPlatform>& platform,
                                                const Policy& policy) {
    const Config& config = *effective;
    FolderCacheSetup setup;
    const auto app_menu = std::find_if(config.other_roots.begin(), config.other_roots.end(),
                                       [](const OtherRoot& other) { return other.apps; });
    if (app_menu != config.other_roots.end()) {
        setup.merged_folders.push_back(app_menu->path);
        std::vector<fs::path> others;
        for (auto& folder : application_folders_from_env()) {
            if (!same_path(folder, app_menu->path)) others.push_back(std::move(folder));
        }
        for (auto& folder : answering_folders(std::move(others))) {
            setup.merged_folders.push_back(std::move(folder));
        }
    }
    const bool own_settings = std::any_of(config.other_roots.begin(), config.other_roots.end(),
                                          [](const OtherRoot& other) { return !other.settings.empty(); });
    // Once one root has settings of its own, the main root is listed too, with the shared
    // configuration.
    if (own_settings) {
        setup.menu_configs.push_back(MenuRootConfig{config.root, effective});
        for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
            if (config.other_roots[i].settings.empty()) continue;
            auto own = apply_menu_settings(config, i, policy);
            // The shared configuration stands in when apply_menu_settings yields none.
            setup.menu_configs.push_back(MenuRootConfig{
                config.other_roots[i].path, own ? std::make_shared<const Config>(std::move(*own)) : effective});
        }
    }
    setup.platform = platform;
    setup.probe_registry = ProbeRegistry::create();
    setup.config = effective;
    return FolderCache::create(std::move(setup));
}

}  // namespace kvn
