/*
 * Runs the preload from its own thread: folders arrive through a channel, and reading starts only
 * once receiving ends, so whoever holds a sender must let go of it. The first pass walks the
 * folder trees in a reader pool, and the second reads the network folders that the first one set
 * aside. Both work on the same cache, while counts and times are gathered into a summary. Logging,
 * giving memory back and the finished hook follow in that order.
 */
#include "cache/preload.h"

#include <atomic>
#include <string>

#include "cache/folder_cache.h"
#include "cache/pool_workers.h"
#include "lib/code_pages.h"
#include "lib/freed_memory.h"
#include "lib/thread.h"
#include "log/log.h"
#include "pool/reader_pool.h"
#include "read/entry_details.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

// The cast cuts off the fraction: 1,999,999 ns is reported as 1 ms.
std::int64_t millis(std::chrono::nanoseconds span) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

void log_summary(const PreloadSummary& s) {
    const std::string slowest =
        s.slowest_read ? fmt::format("{} ms ({})", millis(s.slowest_read->second), s.slowest_read->first.string())
                       : std::string("–");
    const std::string main_root = s.main_root_after ? fmt::format("{} ms", millis(*s.main_root_after)) : "–";
    log_line("[preload] {} Einträge in {} ms, langsamster Ordner {}, Hauptmenü nach {}, im Netz danach {} Ordner in "
             "{} ms, Verknüpfungen {} in {} ms",
             s.entries_loaded, millis(s.tree_time), slowest, main_root, s.deferred_count, millis(s.deferred_time),
             s.shortcut_calls, millis(s.shortcut_time));
}

}  // namespace

PreloadSummary run_preload(const std::shared_ptr<FolderCache>& cache, const std::vector<fs::path>& folders,
                           std::uint64_t depth, std::uint64_t max_entries, const PreloadHooks& hooks) {
    const auto started = steady_clock::now();
    // These counters keep growing from run to run, so the summary takes differences: 40 calls
    // before and 55 after give 15.
    const std::uint64_t calls_before = shortcut_resolve_calls.load(std::memory_order_relaxed);
    const std::uint64_t nanos_before = shortcut_resolve_nanos.load(std::memory_order_relaxed);

    auto progress = std::make_shared<PreloadProgress>();
    progress->entry_budget = max_entries;
    // The first folder sent counts as the main root, so the order of sending matters. Without
    // folders there is no main root and its hook never runs.
    if (!folders.empty()) progress->main_root = folders.front();
    // -1 stands for "not read"; a real span on the steady clock cannot be negative, so 0 is still
    // a valid time.
    auto main_root_after = std::make_shared<std::atomic<std::int64_t>>(-1);
    // The time is stored before the hook is called, so a slow hook does not lengthen it. The hook
    // is copied in, which frees the callback from the lifetime of the caller's reference.
    progress->on_main_root_read = [started, main_root_after, told = hooks.main_folder_read] {
        main_root_after->store((steady_clock::now() - started).count(), std::memory_order_relaxed);
        if (told) told();
    };

    std::vector<PoolJob> roots;
    roots.reserve(folders.size());
    for (const auto& folder : folders) roots.push_back(PoolJob{folder, depth});
    run_reader_pool(preload_pool_name, std::move(roots), preload_tree_worker(cache, progress));

    PreloadSummary summary;
    // This one instant ends the tree time and starts the deferred time, so the two spans do not
    // overlap.
    const auto tree_done = steady_clock::now();
    summary.tree_time = tree_done - started;

    std::vector<fs::path> deferred;
    {
        std::lock_guard lock(progress->deferred_mutex);
        deferred = std::move(progress->deferred_folders);
    }
    summary.deferred_count = deferred.size();
    if (!deferred.empty()) {
        // The second pass counts into its own counter, so the summary's entry count covers the
        // trees alone: 900 entries there and 100 on shares are reported as 900.
        auto loaded = std::make_shared<std::atomic<std::uint64_t>>(0);
        std::vector<PoolJob> jobs;
        // The worker of this pass returns no further jobs, so a deferred share is read itself but
        // not the folders below it.
        for (auto& folder : deferred) jobs.push_back(PoolJob{std::move(folder), 0});
        run_reader_pool(preload_pool_name, std::move(jobs), preload_worker(cache, loaded));
        summary.deferred_time = steady_clock::now() - tree_done;
    }

    summary.entries_loaded = progress->entries_loaded.load(std::memory_order_relaxed);
    {
        std::lock_guard lock(progress->slowest_mutex);
        summary.slowest_read = progress->slowest_read;
    }
    // The value is in ticks of the steady clock, whose unit depends on the library, hence the way
    // back through its duration type before the cast to nanoseconds.
    if (const std::int64_t ticks = main_root_after->load(std::memory_order_relaxed); ticks >= 0)
        summary.main_root_after =
            std::chrono::duration_cast<std::chrono::nanoseconds>(steady_clock::duration(ticks));
    summary.shortcut_calls = shortcut_resolve_calls.load(std::memory_order_relaxed) - calls_before;
    summary.shortcut_time =
        std::chrono::nanoseconds(shortcut_resolve_nanos.load(std::memory_order_relaxed) - nanos_before);
    if (hooks.log_timing) log_summary(summary);
    // What the reads' threads freed stays in their heaps after they end, and smaller reads
    // give nothing back themselves; the preload's end follows the last of those frees.
    give_back_freed_memory();
    // The start's one-time code is over by now too; a later road that needs a page maps it again.
    give_back_code_after_rest();
    // Runs on the thread that called run_preload, and also when no folder was given or none could
    // be read.
    if (hooks.finished) hooks.finished();
    return summary;
}

void preload_thread(Receiver<fs::path> folders, std::uint64_t depth, std::uint64_t max_entries,
                    std::shared_ptr<FolderCache> cache, PreloadHooks hooks) {
    std::vector<fs::path> collected;
    for (;;) {
        auto got = folders.recv();
        // Any status other than ok ends the collecting; what has arrived by then is still
        // preloaded, as one run.
        if (got.status != RecvStatus::ok) break;
        collected.push_back(std::move(*got.value));
    }
    run_preload(cache, collected, depth, max_entries, hooks);
}

Sender<fs::path> start_preload_thread(std::shared_ptr<FolderCache> cache, std::uint64_t depth,
                                      std::uint64_t max_entries, PreloadHooks hooks) {
    auto [sender, receiver] = make_channel<fs::path>();
    // Shared ownership keeps the closure copyable even if the receiver can only be moved.
    auto body = std::make_shared<Receiver<fs::path>>(std::move(receiver));
    start_detached_thread("preload", [body, depth, max_entries, cache = std::move(cache),
                                      hooks = std::move(hooks)]() mutable {
        // The preload and its helpers run while the start prepares the first opening on the
        // UI thread: they must not take its processor.
        lower_current_thread_priority(10);
        // Receiver, cache and hooks are moved out of the closure here, so its body can do its work
        // only once.
        preload_thread(std::move(*body), depth, max_entries, std::move(cache), std::move(hooks));
    });
    return sender;
}

}  // namespace kvn
