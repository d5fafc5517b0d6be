// One change event applied to a cached listing of 100,000 entries (the item examined and
// patched in at its sorted place), beside reading the whole folder again, which is what a
// change costs when the listing is forgotten instead.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "cache/change_handling.h"
#include "cache/entry_update.h"
#include "cache/folder_cache.h"
#include "config/config.h"
#include "entry/linux_platform.h"
#include "probe/watch_table.h"
#include "sort/menu_order.h"

#include "bench_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int item_count = 100'000;

const fs::path& big_folder() {
    return kvn::bench::generated_folder_once("kvn-change-bench", item_count, false);
}

std::shared_ptr<kvn::FolderCache> make_cache() {
    kvn::FolderCacheSetup setup;
    auto config = std::make_shared<kvn::Config>();
    config->hidden_files = kvn::HiddenFiles::hide;
    config->root = big_folder();
    config->preload_max_entries = 1'000'000;
    setup.config = config;
    setup.platform = std::make_shared<kvn::LinuxPlatform>();
    return kvn::FolderCache::create(std::move(setup));
}

// A handler whose clock moves a second per event, so the per-folder limit never turns a
// patch into a forgetting here.
std::unique_ptr<kvn::WatchHandlerState> make_handler(const std::shared_ptr<kvn::FolderCache>& cache) {
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    auto [tx, rx] = kvn::make_channel<std::vector<fs::path>>();
    return std::make_unique<kvn::WatchHandlerState>(
        cache, std::move(tx), std::make_shared<kvn::WatchTable>(),
        std::make_shared<const kvn::ChangeCallback>([](std::vector<fs::path>) {}), kvn::CacheReloads{},
        [now] { return *now += std::chrono::seconds(1); });
}

enum class Change { create_remove, write };

// A file appears and goes again by turns, or an existing file is written to (its time
// changes); that is not timed, the one event it sends is. With `menu_holds_listing` a menu
// holds the listing, so the patch works on a copy.
void change_events(benchmark::State& state, Change change, bool menu_holds_listing) {
    const fs::path& folder = big_folder();
    auto cache = make_cache();
    if (!cache->read_folder_cached(folder, kvn::foreground_time_limit, false)) state.SkipWithError("read failed");
    auto handler = make_handler(cache);
    const fs::path item = folder / "Neue Notiz 500000.txt";
    bool present = false;
    if (change == Change::write) {
        ::close(::open(item.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        auto event = kvn::WatchEvent{kvn::WatchEventKind::create, kvn::ModifyKind::any, {item}, false, 0};
        kvn::on_watch_event(*handler, std::move(event));
        present = true;
    }
    const std::uint64_t patches_before = handler->in_place_patches.load();
    std::int64_t second = 1'600'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        kvn::SharedEntries held;
        if (menu_holds_listing) held = *cache->lookup_cached_folder(folder);
        kvn::WatchEvent event;
        event.paths = {item};
        if (change == Change::write) {
            const timespec times[2] = {{second, 0}, {++second, 0}};
            ::utimensat(AT_FDCWD, item.c_str(), times, 0);
            event.kind = kvn::WatchEventKind::modify;
            event.modify = kvn::ModifyKind::data;
        } else if (present) {
            ::unlink(item.c_str());
            event.kind = kvn::WatchEventKind::remove;
        } else {
            ::close(::open(item.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            event.kind = kvn::WatchEventKind::create;
        }
        if (change == Change::create_remove) present = !present;
        state.ResumeTiming();
        kvn::on_watch_event(*handler, std::move(event));
    }
    if (present) ::unlink(item.c_str());
    if (handler->in_place_patches.load() - patches_before != static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("a change was not patched");
    state.counters["entries"] = static_cast<double>(cache->lookup_cached_folder(folder).value()->size());
}

void BM_change_event_patch(benchmark::State& state) {
    change_events(state, Change::create_remove, false);
}

void BM_change_event_patch_listing_held(benchmark::State& state) {
    change_events(state, Change::create_remove, true);
}

// The entry is replaced where it stands: nothing else in the listing moves.
void BM_change_event_write(benchmark::State& state) {
    change_events(state, Change::write, false);
}

// The listing part alone: the old entry searched, the new one put in by binary search.
void BM_patch_listing_vector(benchmark::State& state) {
    auto cache = make_cache();
    auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
    if (!read) return state.SkipWithError("read failed");
    std::vector<kvn::MenuEntry> entries = std::move(read->entries);
    const fs::path item = big_folder() / "Neue Notiz 500000.txt";
    kvn::MenuEntry added = kvn::make_shared_entry(std::make_shared<const fs::path>(big_folder()), item.filename());
    added.extension = "txt";
    bool present = false;
    for (auto _ : state) {
        std::optional<kvn::MenuEntry> next;
        if (!present) next = added;
        const auto old = kvn::find_listed_entry(entries, added.name, item);
        kvn::patch_listing(entries, old, std::move(next), kvn::SortMode::type_and_name, {});
        present = !present;
    }
}

// What a forgotten listing costs instead: the whole folder read again.
void BM_reread_folder(benchmark::State& state) {
    auto cache = make_cache();
    for (auto _ : state) {
        auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
        if (!read) return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read);
    }
}

BENCHMARK(BM_change_event_patch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_change_event_write)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_change_event_patch_listing_held)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_patch_listing_vector)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_reread_folder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
