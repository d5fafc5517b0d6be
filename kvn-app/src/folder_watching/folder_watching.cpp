#include "folder_watching/folder_watching.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "cache/folder_cache.h"
#include "cache/folder_refresh.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "gitignore/gitignore.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "levels/level_fill.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "probe/hang_guard.h"
#include "probe/probe_registry.h"
#include "read/folder_read.h"
#include "run/post_to.h"
#include "sort/listing_order.h"
#include "cache/folder_watch.h"
#include "levels/level_asks.h"
#include "levels/levels.h"
#include "watch/watch_table.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Whether `ancestor` holds `path` by whole components (the same path included).
bool holds_path(const fs::path& ancestor, const fs::path& path) {
    auto a = ancestor.begin();
    auto p = path.begin();
    for (; a != ancestor.end(); ++a, ++p) {
        if (a->empty() && std::next(a) == ancestor.end()) return true;  // a trailing separator
        if (p == path.end() || *a != *p) return false;
    }
    return true;
}

bool holds_strictly(const fs::path& ancestor, const fs::path& path) {
    return ancestor != path && holds_path(ancestor, path);
}

bool missing_answer(const ProbeAnswer& answer) {
    return answer.kind == ProbeAnswer::Kind::error && answer.error == std::errc::no_such_file_or_directory;
}

// The names a cached listing holds, for the watch trace.
std::string listing_names(FolderCache& cache, const fs::path& folder) {
    const auto entries = cache.lookup_cached_folder(folder);
    if (!entries) return "nicht im Cache";
    std::vector<std::string> names;
    for (const auto& entry : **entries) names.emplace_back(entry.name.view());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

// With KORVELIN_WATCH_TRACE set, every handled change logs the cached listings it touched:
// a way to follow the watching from outside the program.
bool watch_trace_on() {
    static const bool on = [] {
        const char* value = std::getenv("KORVELIN_WATCH_TRACE");
        return value && *value;
    }();
    return on;
}

void trace_changes(const std::shared_ptr<FolderCache>& cache, const std::vector<fs::path>& paths) {
    for (const auto& path : paths) {
        const fs::path folder = cache->lookup_cached_folder(path) ? path : path.parent_path();
        log_line("[überwachung] {}: {}", folder.string(), listing_names(*cache, folder));
    }
}

// Each changed item comes with its folder: a paste of thousands of files names that folder
// thousands of times. The UI thread gets each path once.
std::vector<fs::path> distinct_paths(std::vector<fs::path> paths) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(paths.size());
    // Reserved in full: the views point into the kept paths, which never move.
    std::vector<fs::path> distinct;
    distinct.reserve(paths.size());
    for (auto& path : paths) {
        if (seen.contains(path.native())) continue;
        distinct.push_back(std::move(path));
        seen.insert(distinct.back().native());
    }
    return distinct;
}

// A batch handed to the UI thread comes back here once handled and is freed by the watcher at
// its next batch: its paths were allocated by the watcher, which goes on allocating while a
// paste runs, and the UI thread freeing them waited for the allocator's lock.
class WatchBatchKeeper {
public:
    using Batch = std::shared_ptr<const std::vector<fs::path>>;

    Batch keep(std::vector<fs::path> paths) {
        std::vector<Batch> done;
        {
            const std::lock_guard lock(mutex_);
            // The list keeps its room: the UI thread adding to it allocates nothing.
            done.assign(std::make_move_iterator(let_go_.begin()), std::make_move_iterator(let_go_.end()));
            let_go_.clear();
        }
        return std::make_shared<const std::vector<fs::path>>(std::move(paths));
    }

    void let_go(Batch batch) {
        const std::lock_guard lock(mutex_);
        let_go_.push_back(std::move(batch));
    }

private:
    std::mutex mutex_;
    std::vector<Batch> let_go_;
};

// The changed paths go to the UI thread, where the open levels showing them are reloaded.
ChangeCallback ui_notifier(const std::weak_ptr<FolderCache>& weak_cache, const QPointer<FolderWatching>& target) {
    return [weak_cache, target, keeper = std::make_shared<WatchBatchKeeper>()](std::vector<fs::path> changed) {
        post_timed_to_main_thread([weak_cache, target, keeper, paths = keeper->keep(distinct_paths(std::move(changed)))]() mutable {
            if (watch_trace_on()) {
                if (auto cache = weak_cache.lock()) trace_changes(cache, *paths);
            }
            if (target) target->reload_levels_under(*paths);
            keeper->let_go(std::move(paths));
        });
    };
}

struct Candidate {
    WatchRoot root;
    fs::path canonical;
    std::size_t index = 0;
};

class FolderWatcherThread {
public:
    FolderWatcherThread(std::vector<WatchRoot> roots, std::unique_ptr<FolderWatch> main_watch,
                        std::shared_ptr<FolderCache> cache, Sender<ChangedFolders> refresh,
                        FolderWatchingOptions options, ChangeCallback on_change)
        : roots_(std::move(roots)),
          main_(std::move(main_watch)),
          cache_(std::move(cache)),
          refresh_(std::move(refresh)),
          options_(std::move(options)),
          on_change_(std::move(on_change)),
          reloads_(cache_reloads_for(cache_)),
          last_missing_check_(std::chrono::steady_clock::now()) {}

    void run(Receiver<WatchCommand> commands) {
        set_up();
        for (;;) {
            auto command = commands.recv();
            if (!command) return;
            handle(*command.value);
        }
    }

private:
    static std::vector<ProbeAnswer> probe(const std::vector<fs::path>& paths) { return probe_paths_parallel(paths); }

    static std::vector<fs::path> paths_of(const std::vector<WatchRoot>& roots) {
        std::vector<fs::path> paths;
        for (const auto& root : roots) paths.push_back(root.path);
        return paths;
    }

    void set_up() {
        const auto answers = probe(paths_of(roots_));
        std::vector<Candidate> candidates;
        std::vector<WatchRoot> missing_candidates;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            const WatchRoot& root = roots_[i];
            const ProbeAnswer answer = i < answers.size() ? answers[i] : ProbeAnswer{};
            if (!answer.answered()) {
                log_line("Laufwerk antwortet nicht, nur bei offenem Menü überwacht: {}", root.path.string());
                deferred_.push_back(root);
                continue;
            }
            if (missing_answer(answer)) {
                missing_candidates.push_back(root);
                continue;
            }
            std::error_code error;
            fs::path canonical = fs::canonical(root.path, error);
            if (error) {
                log_line("Ordner wird nicht überwacht ({}): {}", root.path.string(), error.message());
                deferred_.push_back(root);
                continue;
            }
            candidates.push_back(Candidate{root, display_path(std::move(canonical)), i});
        }

        for (const Candidate& candidate : candidates) {
            const bool covered = std::ranges::any_of(candidates, [&](const Candidate& other) {
                if (&other == &candidate || !other.root.recursive) return false;
                if (holds_strictly(other.canonical, candidate.canonical)) return true;
                return other.canonical == candidate.canonical &&
                       (other.index < candidate.index || !candidate.root.recursive);
            });
            if (covered) {
                // A menu folder reached through a link lists under its own path: the watch that
                // sees the folder tells its changes under that path too.
                if (candidate.root.path.lexically_normal() != candidate.canonical &&
                    add_watch_table_alias(*main_->watch_table(), candidate.root.path, candidate.canonical))
                    watched_roots_.push_back(WatchedRoot{candidate.root, candidate.canonical});
                continue;
            }
            if (auto watched = main_->watch_folder(candidate.root.path, candidate.root.recursive); !watched) {
                log_line("Ordner wird nicht überwacht ({}): {}", candidate.root.path.string(), watched.error().message);
                deferred_.push_back(candidate.root);
                continue;
            }
            if (candidate.root.recursive) watched_subtrees_.push_back(candidate.canonical);
            watched_roots_.push_back(WatchedRoot{candidate.root, candidate.canonical});
        }
        catch_up_watched_roots();
        watch_gitignore_folders_above();

        for (const WatchRoot& root : missing_candidates) {
            std::error_code error;
            fs::path parent = fs::canonical(root.path.parent_path(), error);
            const fs::path canonical = error ? root.path : parent / root.path.filename();
            if (std::ranges::any_of(watched_subtrees_, [&](const fs::path& tree) { return holds_path(tree, canonical); })) {
                continue;
            }
            log_line("Ordner fehlt, wird überwacht, sobald es ihn gibt: {}", root.path.string());
            missing_.push_back(root);
        }
    }

    // The preload read the menu folders before their watches were set up: a change in between
    // reached no watch and would stay out of the menu until the folder changed again. Only
    // folders written to since the cache was made are read again: the others were read whole.
    void catch_up_watched_roots() {
        if (!cache_ || watched_roots_.empty()) return;
        std::vector<fs::path> roots;
        for (const WatchedRoot& watched : watched_roots_) roots.push_back(watched.root.path);
        std::vector<fs::path> changed =
            reload_cached_written_since(cache_, roots, cache_->created_at());
        if (!changed.empty() && on_change_) on_change_(std::move(changed));
    }

    // A menu folder inside a repository follows the ".gitignore" files above it too, which no
    // watch of the menu folders sees: those directories are watched alone, for that file only.
    void watch_gitignore_folders_above() {
        for (const WatchedRoot& watched : watched_roots_) watch_gitignore_above(watched.root.path);
        gitignore_root_pairs_ = gitignore_above_->pairs.size();
    }

    // The directories whose ".gitignore" governs `shown` from above, where it really lies.
    void watch_gitignore_above(const fs::path& shown) {
        for (fs::path& folder : gitignore_folders_above(shown)) {
            const bool seen_already = std::ranges::any_of(watched_roots_, [&](const WatchedRoot& other) {
                return other.root.recursive && holds_path(other.canonical, folder);
            });
            if (seen_already || !start_gitignore_watch()) continue;
            bool watched = false;
            {
                const std::lock_guard lock(gitignore_above_->mutex);
                auto& pairs = gitignore_above_->pairs;
                watched = std::ranges::any_of(pairs, [&](const auto& pair) { return pair.first == folder; });
                if (std::ranges::find(pairs, std::pair{folder, shown}) == pairs.end()) pairs.emplace_back(folder, shown);
            }
            if (!watched) (void)gitignore_watch_->watch(folder, false);
        }
    }

    bool start_gitignore_watch() {
        if (gitignore_watch_) return true;
        InotifyOptions options;
        options.thread_name = "watch-gitignore";
        options.finished_writes = true;  // the file once its writer is done with it
        auto watcher = InotifyTreeWatcher::create(
            [cache = cache_, reloads = reloads_, on_change = on_change_, above = gitignore_above_](WatchResult result) {
                if (!result || result->kind == WatchEventKind::access || !reloads.reload_cached_below) return;
                std::vector<fs::path> shown;
                {
                    const std::lock_guard lock(above->mutex);
                    for (const auto& [folder, menu_folder] : above->pairs) {
                        const bool changed = result->rescan || std::ranges::any_of(result->paths, [&](const fs::path& path) {
                            return path.filename() == ".gitignore" && path.parent_path() == folder;
                        });
                        if (changed && std::ranges::find(shown, menu_folder) == shown.end()) shown.push_back(menu_folder);
                    }
                }
                std::erase_if(shown, [&](const fs::path& folder) { return !cache || !gitignore_followed_at_or_below(*cache, folder); });
                if (shown.empty()) return;
                std::vector<fs::path> changed = reloads.reload_cached_below(shown);
                if (!changed.empty() && on_change) on_change(std::move(changed));
            },
            options);
        if (!watcher) return false;
        gitignore_watch_ = std::move(*watcher);
        return true;
    }

    // The directories watched for the folders shown while the menus were open are let go.
    void drop_extra_gitignore_folders() {
        std::vector<fs::path> dropped;
        {
            const std::lock_guard lock(gitignore_above_->mutex);
            auto& pairs = gitignore_above_->pairs;
            for (std::size_t i = gitignore_root_pairs_; i < pairs.size(); ++i) {
                const fs::path& folder = pairs[i].first;
                const bool kept = std::any_of(pairs.begin(), pairs.begin() + std::ptrdiff_t(gitignore_root_pairs_),
                                              [&](const auto& pair) { return pair.first == folder; });
                if (!kept && std::ranges::find(dropped, folder) == dropped.end()) dropped.push_back(folder);
            }
            pairs.resize(std::min(pairs.size(), gitignore_root_pairs_));
        }
        for (const fs::path& folder : dropped) gitignore_watch_->unwatch(folder);
    }

    void handle(const WatchCommand& command) {
        switch (command.kind) {
            case WatchCommand::Kind::menu_shown:
                if (command.shown) {
                    menu_shown();
                } else {
                    menus_hidden();
                }
                return;
            case WatchCommand::Kind::watch_folder:
                follow_moved_roots(false);
                watch_extra_folder(command.path, command.recheck);
                return;
        }
    }

    // A menu folder deleted while watched lost its watch with it: it is missing again, and
    // looked for at once, so that one made again is watched while a menu shows.
    void forget_gone_roots() {
        std::vector<WatchedRoot> kept;
        for (WatchedRoot& candidate : watched_roots_) {
            if (main_->watcher().watches(candidate.canonical)) {
                kept.push_back(std::move(candidate));
                continue;
            }
            log_line("Ordner fehlt, wird überwacht, sobald es ihn gibt: {}", candidate.root.path.string());
            std::erase(watched_subtrees_, candidate.canonical);
            missing_.push_back(candidate.root);
            last_missing_check_ = std::chrono::steady_clock::now() - options_.missing_recheck;
        }
        watched_roots_ = std::move(kept);
    }

    // A menu folder that is a link, pointed at another folder since its watch was made: watched
    // where it leads now. The cache learned it from the folder holding the link; where no watch
    // sees that folder, the file system is asked (`ask`, when a menu opens).
    void follow_moved_roots(bool ask) {
        if (!cache_) return;
        std::vector<fs::path> moved;
        for (WatchedRoot& candidate : watched_roots_) {
            const fs::path path = candidate.root.path.lexically_normal();
            fs::path now = resolve_known_links(*cache_, path);
            const bool seen = std::ranges::any_of(watched_subtrees_, [&](const fs::path& tree) {
                return holds_path(tree, path.parent_path());
            });
            // Only a folder reached through a link at the start is asked about at every opening.
            const bool ask_disk = ask && !seen && candidate.canonical != path;
            if (!ask_disk && (now == path || now == candidate.canonical)) continue;
            const auto answers = probe({candidate.root.path});
            if (answers.empty() || !answers.front().is_dir()) continue;
            if (ask_disk) {
                std::error_code error;
                fs::path real = fs::canonical(path, error);
                if (error) continue;
                now = display_path(std::move(real));
            }
            if (now == candidate.canonical) continue;
            if (!main_->watch_folder(candidate.root.path, candidate.root.recursive)) continue;
            // Another menu folder may lead there too and hold the folder's first name.
            add_watch_table_alias(*main_->watch_table(), candidate.root.path, now);
            const fs::path old = std::exchange(candidate.canonical, now);
            remove_watch_table_pair(*main_->watch_table(), old, candidate.root.path);
            std::erase(watched_subtrees_, old);
            if (candidate.root.recursive) watched_subtrees_.push_back(now);
            // The old folder's watch stays, no longer in the menu's name: it may be another
            // menu folder's too, one watch per folder.
            moved.push_back(candidate.root.path);
        }
        if (moved.empty()) return;
        // What changed there before the watch came is shown too.
        start_detached_thread("reload", [reloads = reloads_, on_change = on_change_, paths = std::move(moved)] {
            if (!reloads.reload_cached_below) return;
            std::vector<fs::path> changed = reloads.reload_cached_below(paths);
            if (!changed.empty() && on_change) on_change(std::move(changed));
        });
    }

    void menu_shown() {
        if (!temporary_.empty()) return;
        forget_gone_roots();
        follow_moved_roots(true);
        look_for_missing_roots();
        if (deferred_.empty()) return;
        const auto answers = probe(paths_of(deferred_));
        for (std::size_t i = 0; i < deferred_.size(); ++i) {
            if (i >= answers.size() || !answers[i].is_dir()) continue;
            if (main_->watch_folder(deferred_[i].path, deferred_[i].recursive)) temporary_.push_back(deferred_[i].path);
        }
        // Changes made while these folders were not watched become visible, in the open menu too.
        start_detached_thread("reload", [reloads = reloads_, on_change = on_change_, paths = paths_of(deferred_)] {
            if (!reloads.reload_cached_below) return;
            std::vector<fs::path> changed = reloads.reload_cached_below(paths);
            if (!changed.empty() && on_change) on_change(std::move(changed));
        });
    }

    // All missing folders are looked for now and then; one a menu has listed since is there,
    // and looked for at once: its changes are followed from its next showing on, not minutes
    // later, while searches go on finding its first files only.
    void look_for_missing_roots() {
        if (missing_.empty()) return;
        const auto now = std::chrono::steady_clock::now();
        const bool due = now - last_missing_check_ >= options_.missing_recheck;
        if (due) last_missing_check_ = now;
        std::vector<WatchRoot> asked;
        std::vector<WatchRoot> still_missing;
        for (WatchRoot& root : missing_) {
            const bool listed = cache_ && cache_->lookup_cached_folder(root.path).has_value();
            (due || listed ? asked : still_missing).push_back(std::move(root));
        }
        const auto answers = asked.empty() ? std::vector<ProbeAnswer>() : probe(paths_of(asked));
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (i < answers.size() && answers[i].is_dir()) {
                log_line("Ordner ist jetzt da, bei offenem Menü überwacht: {}", asked[i].path.string());
                deferred_.push_back(std::move(asked[i]));
            } else {
                still_missing.push_back(std::move(asked[i]));
            }
        }
        missing_ = std::move(still_missing);
    }

    void menus_hidden() {
        for (const fs::path& path : temporary_) {
            std::error_code error;
            main_->watcher().unwatch(path.is_relative() ? fs::absolute(path, error) : path);
        }
        temporary_.clear();
        extra_.reset();
        if (gitignore_watch_) drop_extra_gitignore_folders();
        seen_extra_.clear();
        for (const auto& [watched, shown] : link_aliases_) remove_watch_table_pair(*main_->watch_table(), watched, shown);
        link_aliases_.clear();
    }

    // A folder a level shows. One a menu folder's watch sees is left to it, also when a link
    // inside the menu folder leads there: its changes are then shown under the link's path too.
    // Any other, a link's target elsewhere among them, is watched while the menus show.
    // A folder seen already is set up again only when it leads elsewhere now: a link pointed at
    // another folder while its level is open.
    void watch_extra_folder(const fs::path& folder, bool recheck) {
        watch_linked_archive(folder, recheck);
        const FolderCover cover = folder_cover(watched_roots_, folder, [this](const fs::path& path) {
            return cache_ ? resolve_known_links(*cache_, path) : path;
        });
        const std::pair<fs::path, fs::path> seen{folder, cover.resolved};
        if (std::ranges::find(seen_extra_, seen) != seen_extra_.end()) return;
        if (cover.covered) {
            // The cached listing under the link's path missed what changed while it was not shown.
            if (add_watch_table_alias(*main_->watch_table(), folder, cover.resolved)) {
                seen_extra_.push_back(seen);
                link_aliases_.emplace_back(cover.resolved, folder);
                if (recheck) start_recheck(folder);
            }
            return;
        }
        seen_extra_.push_back(seen);
        const auto answers = probe({folder});
        if (answers.empty() || !answers.front().answered()) return;
        if (answers.front().is_dir()) {
            watch_gitignore_above(folder);
            if (start_extra_watch() && extra_->watch_folder(folder, false)) {
                // A second link to a folder watched already: its events shown under this path too.
                std::error_code error;
                const fs::path watched = fs::canonical(folder, error);
                if (!error) add_watch_table_alias(*extra_->watch_table(), folder, display_path(watched));
            }
        }
        if (recheck) start_recheck(folder);
    }

    // A level inside an archive that a symbolic link leads to: the archive is packed anew where
    // the link leads, and its changes are shown under the link's path; the link's target
    // elsewhere is watched in its folder while the menus show.
    void watch_linked_archive(const fs::path& folder, bool recheck) {
        if (std::ranges::none_of(folder, [](const fs::path& part) { return is_zip_name(part.native()); })) return;
        // Looked at only once the drive answers, as the folders elsewhere are.
        const auto answers = probe({folder});
        if (answers.empty() || !answers.front().answered()) return;
        const auto split = split_zip_path(folder);
        if (!split) return;
        const fs::path& link = split->first;
        std::error_code error;
        if (!fs::is_symlink(link, error)) return;
        const fs::path target = display_path(fs::canonical(link, error));
        if (error) return;
        const std::pair<fs::path, fs::path> seen{link, target};
        if (std::ranges::find(seen_extra_, seen) != seen_extra_.end()) return;
        seen_extra_.push_back(seen);
        const FolderCover cover = folder_cover(watched_roots_, target, [](const fs::path& path) { return path; });
        if (cover.covered) {
            if (add_watch_table_alias(*main_->watch_table(), link, target)) link_aliases_.emplace_back(target, link);
        } else {
            if (!start_extra_watch() || !extra_->watch_folder(target.parent_path(), false)) return;
            add_watch_table_alias(*extra_->watch_table(), link, target);
        }
        if (recheck) start_recheck(link);
    }

    // The watch of the folders outside the menu folders, started on first use; false when it
    // cannot be started.
    bool start_extra_watch() {
        if (extra_) return true;
        FolderWatchSetup setup;
        setup.cache = cache_;
        setup.refresh = refresh_;
        setup.on_change = on_change_;
        setup.reloads = reloads_;
        setup.options.thread_name = "watch-extra";
        if (auto started = FolderWatch::start(std::move(setup))) extra_ = std::move(*started);
        return extra_ != nullptr;
    }

    // What the cache holds of the folder is checked again; what changed reaches the open levels.
    void start_recheck(const fs::path& folder) {
        start_detached_thread("recheck", [reloads = reloads_, on_change = on_change_, folder] {
            if (!reloads.reload_cached_below) return;
            std::vector<fs::path> changed = reloads.reload_cached_below({folder});
            if (!changed.empty() && on_change) on_change(std::move(changed));
        });
    }

    std::vector<WatchRoot> roots_;
    std::unique_ptr<FolderWatch> main_;
    std::unique_ptr<FolderWatch> extra_;
    // (directory above, folder shown) pairs: the menu folders' first, then those of the folders
    // shown while the menus are open.
    struct GitignoreAbove {
        std::mutex mutex;
        std::vector<std::pair<fs::path, fs::path>> pairs;
    };
    std::shared_ptr<GitignoreAbove> gitignore_above_ = std::make_shared<GitignoreAbove>();
    std::size_t gitignore_root_pairs_ = 0;
    std::unique_ptr<InotifyTreeWatcher> gitignore_watch_;
    std::shared_ptr<FolderCache> cache_;
    Sender<ChangedFolders> refresh_;
    FolderWatchingOptions options_;
    ChangeCallback on_change_;
    CacheReloads reloads_;
    std::vector<WatchedRoot> watched_roots_;
    std::vector<fs::path> watched_subtrees_;
    std::vector<WatchRoot> deferred_;
    std::vector<WatchRoot> missing_;
    std::vector<fs::path> temporary_;
    std::vector<std::pair<fs::path, fs::path>> seen_extra_;  // (folder, where it led)
    // (target, link path) pairs in the main watch's table while the menus show.
    std::vector<std::pair<fs::path, fs::path>> link_aliases_;
    std::chrono::steady_clock::time_point last_missing_check_;
};

}  // namespace

FolderCover folder_cover(const std::vector<WatchedRoot>& roots, const fs::path& folder,
                         const std::function<fs::path(const fs::path&)>& resolve) {
    FolderCover cover;
    cover.resolved = resolve(folder.lexically_normal());
    cover.covered = std::ranges::any_of(roots, [&](const WatchedRoot& root) {
        const fs::path path = root.root.path.lexically_normal();
        const fs::path now = resolve(path);
        // A menu folder that is a link pointed elsewhere since is still watched where it led.
        const bool led_away = now != path && now != root.canonical;
        for (const fs::path& form : {led_away ? root.canonical : now, root.canonical}) {
            if (root.root.recursive ? holds_path(form, cover.resolved) : form == cover.resolved) return true;
        }
        return false;
    });
    return cover;
}

std::vector<fs::path> configured_menu_folders(const Config& config) {
    std::vector<fs::path> folders{config.root};
    for (const auto& extra : config.extra_paths) folders.push_back(extra.path);
    for (const auto& other : config.other_roots) folders.push_back(other.path);
    return folders;
}

std::vector<WatchRoot> watch_roots(const Config& config, const std::vector<fs::path>& folders) {
    std::vector<WatchRoot> roots;
    for (const auto& folder : folders) {
        if (folder.empty()) continue;
        roots.push_back(WatchRoot{folder, !is_flat_extra_path(config, folder)});
    }
    return roots;
}

FolderWatching::FolderWatching(Menus& menus) : menus_(menus) {
    connect(&menus, &Menus::visibility_changed, this, &FolderWatching::menu_visibility_changed);
    connect(&menus.levels().level_signals(), &LevelSignals::submenu_opened, this, [this](const fs::path& folder) {
        if (commands_) commands_->send(WatchCommand::watch_folder_now(folder, true));
    });
}

FolderWatching::~FolderWatching() = default;

void FolderWatching::start(const std::shared_ptr<FolderCache>& cache, const std::vector<fs::path>& folders,
                           FolderWatchingOptions options) {
    const auto config = cache->current_config();
    std::vector<WatchRoot> roots = watch_roots(*config, folders);

    const ChangeCallback on_change = ui_notifier(cache, QPointer<FolderWatching>(this));
    // A level searching through its sub-folders skipped those forgotten by a change.
    Sender<ChangedFolders> refresh = start_refresh_thread(cache, {}, on_change);
    if (cache->probe_registry) {
        // Runs on the drive's "probe-again" thread: the re-reads happen there, the levels are
        // told on the UI thread.
        cache->probe_registry->install_on_answered(
            [weak_cache = std::weak_ptr<FolderCache>(cache), on_change, owner = QPointer<QObject>(this),
             self = this](const fs::path& drive) {
                const std::shared_ptr<FolderCache> held = weak_cache.lock();
                if (!held) return;
                std::vector<fs::path> changed = reload_cached_matching(held, drive);
                if (!changed.empty()) on_change(std::move(changed));
                post_to(owner, [self] { self->drive_answered(); });
            });
    }
    FolderWatchSetup setup;
    setup.cache = cache;
    setup.refresh = refresh;
    setup.on_change = on_change;
    setup.reloads = cache_reloads_for(cache);
    auto watch = FolderWatch::start(std::move(setup));
    if (!watch) {
        log_line("Ordnerüberwachung nicht verfügbar: {}", watch.error());
        return;
    }
    auto [sender, receiver] = make_channel<WatchCommand>();
    auto thread = std::make_shared<FolderWatcherThread>(std::move(roots), std::move(*watch), cache, std::move(refresh),
                                                        std::move(options), on_change);
    auto commands = std::make_shared<Receiver<WatchCommand>>(std::move(receiver));
    start_detached_thread("watcher", [thread, commands]() mutable {
        // Setting up the watches of large menus walks their folders while the start prepares
        // the first opening; a change reaches a menu a moment later at most.
        lower_current_thread_priority(5);
        thread->run(std::move(*commands));
        commands.reset();
        thread.reset();
    });
    commands_ = std::move(sender);
}

void FolderWatching::menu_visibility_changed(bool shown) {
    if (commands_) commands_->send(WatchCommand::menu_shown_now(shown));
}

void FolderWatching::reload_levels_under(const std::vector<fs::path>& changed) {
    kvn::reload_levels_under(menus_.levels(), changed);
    if (!commands_) return;
    // An open level's own path changed: a link pointed elsewhere is watched where it leads now,
    // also the folder of an additional menu.
    const Levels& levels = menus_.levels();
    for (std::size_t i = 0; i < levels.count(); ++i) {
        const PathKey own(levels.at(i).path);
        if (std::ranges::any_of(changed, [&](const fs::path& path) { return PathKey(path) == own; }))
            commands_->send(WatchCommand::watch_folder_now(levels.at(i).path, false));
    }
}

void FolderWatching::drive_answered() {
    reload_unanswered_levels(menus_.levels());
}

}  // namespace kvn
