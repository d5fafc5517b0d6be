// One change event applied to a cached listing of 100,000 entries (the item examined and
// patched into a new listing at its sorted place), beside reading the whole folder again,
// which is what a change costs when the listing is forgotten instead.
//
// The headline is the event that arrives while a menu holds the listing, timed in this
// process after warm-up rounds and, once per round, in a fresh process (cold memory: the
// first event after the first read). Each reports its share of a re-read of the folder
// ("of_reread"); the goal is below 0.01.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cache/change_handling.h"
#include "cache/entry_update.h"
#include "cache/folder_cache.h"
#include "config/config.h"
#include "platform/linux_platform.h"
#include "watch/watch_table.h"
#include "sort/menu_order.h"

#include "bench_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int item_count = 100'000;
constexpr const char* fresh_process_flag = "--one-held-event";

const fs::path& big_folder() {
    return kvn::bench::generated_folder_once("kvn-change-bench", item_count, false);
}

fs::path changed_item(const fs::path& folder) {
    return folder / "Neue Notiz 500000.txt";
}

std::shared_ptr<kvn::FolderCache> make_cache(const fs::path& folder) {
    kvn::FolderCacheSetup setup;
    auto config = std::make_shared<kvn::Config>();
    config->hidden_files = kvn::HiddenFiles::hide;
    config->root = folder;
    config->preload_max_entries = 1'000'000;
    setup.config = config;
    setup.platform = std::make_shared<kvn::LinuxPlatform>();
    return kvn::FolderCache::create(std::move(setup));
}

// A handler whose clock moves a second per event, so the per-folder limit never turns a
// patch into a forgetting here.
std::unique_ptr<kvn::WatchHandlerState> make_handler(const std::shared_ptr<kvn::FolderCache>& cache) {
    auto now = std::make_shared<Clock::time_point>();
    auto [tx, rx] = kvn::make_channel<std::vector<fs::path>>();
    return std::make_unique<kvn::WatchHandlerState>(
        cache, std::move(tx), std::make_shared<kvn::WatchTable>(),
        std::make_shared<const kvn::ChangeCallback>([](std::vector<fs::path>) {}), kvn::CacheReloads{},
        [now] { return *now += std::chrono::seconds(1); });
}

// What a menu's first layout of the level asks for: every block's widest names. A change
// then carries the touched block's over.
void ask_widest_names(const kvn::EntryList& entries) {
    for (const auto& block : entries.blocks()) benchmark::DoNotOptimize(block->wide_names());
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double reread_seconds(const fs::path& folder) {
    auto cache = make_cache(folder);
    const auto start = Clock::now();
    auto read = kvn::read_folder_entries(*cache, folder, kvn::foreground_time_limit, false);
    if (!read) std::abort();
    return seconds_since(start);
}

// The re-read the events are held against: the median of five, after one for warm-up.
double warm_reread_seconds() {
    static const double median = [] {
        reread_seconds(big_folder());
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) times.push_back(reread_seconds(big_folder()));
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }();
    return median;
}

void set_share_counters(benchmark::State& state, double event_seconds, double reread) {
    state.counters["reread_ms"] = reread * 1e3;
    state.counters["of_reread"] = event_seconds / reread;
}

enum class Change { create_remove, write };

// The file appears or goes, or is written to (its time changes); that is not timed, the one
// event it sends is.
kvn::WatchEvent make_change(const fs::path& item, Change change, bool& present, std::int64_t& second) {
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
        present = false;
    } else {
        ::close(::open(item.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        event.kind = kvn::WatchEventKind::create;
        present = true;
    }
    return event;
}

// With `menu_holds_listing` a menu holds the cached listing when the event arrives, and lets
// go of it afterwards, outside the timing (freeing it is the menu's work, not the event's).
void change_events(benchmark::State& state, Change change, bool menu_holds_listing) {
    const fs::path& folder = big_folder();
    const double reread = warm_reread_seconds();
    auto cache = make_cache(folder);
    if (!cache->read_folder_cached(folder, kvn::foreground_time_limit, false))
        return state.SkipWithError("read failed");
    if (menu_holds_listing) ask_widest_names(**cache->lookup_cached_folder(folder));
    auto handler = make_handler(cache);
    const fs::path item = changed_item(folder);
    bool present = false;
    std::int64_t second = 1'600'000'000;
    if (change == Change::write) {
        kvn::on_watch_event(*handler, make_change(item, Change::create_remove, present, second));
    }
    const std::uint64_t patches_before = handler->in_place_patches.load();
    double total = 0;
    for (auto _ : state) {
        kvn::SharedEntries held;
        if (menu_holds_listing) held = *cache->lookup_cached_folder(folder);
        kvn::WatchEvent event = make_change(item, change, present, second);
        const auto start = Clock::now();
        kvn::on_watch_event(*handler, std::move(event));
        const double elapsed = seconds_since(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    if (present) ::unlink(item.c_str());
    if (handler->in_place_patches.load() - patches_before != static_cast<std::uint64_t>(state.iterations()))
        return state.SkipWithError("a change was not patched");
    state.counters["entries"] = static_cast<double>(cache->lookup_cached_folder(folder).value()->size());
    set_share_counters(state, total / static_cast<double>(state.iterations()), reread);
}

// The headline: a file created or removed by turns while a menu holds the listing.
void BM_change_event_menu_holds_listing(benchmark::State& state) {
    change_events(state, Change::create_remove, true);
}

// The same with nobody but the cache holding the listing: the replaced listing is freed by
// the event.
void BM_change_event_patch(benchmark::State& state) {
    change_events(state, Change::create_remove, false);
}

// The entry is replaced where it stands: nothing else in the listing moves.
void BM_change_event_write(benchmark::State& state) {
    change_events(state, Change::write, false);
}

// The fresh-process run: reads the folder into a new cache, holds the listing as a menu
// would, and times one created file's event; prints the read's and the event's seconds.
int one_held_event(const fs::path& folder) {
    auto cache = make_cache(folder);
    const auto read_start = Clock::now();
    if (!cache->read_folder_cached(folder, kvn::foreground_time_limit, false)) return 1;
    const double read = seconds_since(read_start);
    auto handler = make_handler(cache);
    const kvn::SharedEntries held = *cache->lookup_cached_folder(folder);
    ask_widest_names(*held);
    const fs::path item = changed_item(folder);
    bool present = false;
    std::int64_t second = 0;
    kvn::WatchEvent event = make_change(item, Change::create_remove, present, second);
    const auto start = Clock::now();
    kvn::on_watch_event(*handler, std::move(event));
    const double elapsed = seconds_since(start);
    ::unlink(item.c_str());
    if (handler->in_place_patches.load() != 1) return 1;
    std::printf("%.9f %.9f\n", read, elapsed);
    std::fflush(stdout);
    std::_Exit(0);  // the listings' freeing is nobody's event
}

// Runs this program with `fresh_process_flag`; false when it failed.
bool run_fresh_process(const fs::path& folder, double& read, double& event) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flag = fresh_process_flag;
    std::string folder_text = folder.string();
    char* args[] = {const_cast<char*>(self.c_str()), flag.data(), folder_text.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::string out;
    char chunk[256];
    for (ssize_t got; spawned == 0 && (got = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;) {
        out.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(out.c_str(), "%lf %lf", &read, &event) == 2;
}

// The headline in a fresh process per round, against that process's own first read.
void BM_change_event_menu_holds_listing_fresh_process(benchmark::State& state) {
    const fs::path& folder = big_folder();
    double reads = 0, events = 0;
    for (auto _ : state) {
        double read = 0, event = 0;
        if (!run_fresh_process(folder, read, event)) return state.SkipWithError("the fresh process failed");
        state.SetIterationTime(event);
        reads += read;
        events += event;
    }
    set_share_counters(state, events / static_cast<double>(state.iterations()),
                       reads / static_cast<double>(state.iterations()));
}

// The listing part alone: the old entry searched, the new one's place found by binary search,
// and the new listing built around it.
void BM_patch_listing_build(benchmark::State& state) {
    auto cache = make_cache(big_folder());
    auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
    if (!read) return state.SkipWithError("read failed");
    kvn::EntryList entries(std::move(read->entries));
    ask_widest_names(entries);  // as for a shown level, so that the build carries them over
    const fs::path item = changed_item(big_folder());
    // As an event's entry, it shares the listing's folder path.
    kvn::MenuEntry added = kvn::make_shared_entry(entries.front().parent, item.filename());
    added.extension = "txt";
    for (auto _ : state) {
        const auto old = kvn::find_listed_entry(entries, added.name, item);
        std::optional<kvn::MenuEntry> next;
        if (!old) next = added;
        kvn::PatchedListing patched =
            kvn::patch_listing(entries, old, std::move(next), kvn::SortMode::type_and_name, {});
        state.PauseTiming();
        entries = std::move(patched.entries);  // the old listing freed outside the timing
        state.ResumeTiming();
    }
}

template <class Entries>
std::vector<kvn::MenuEntry> copies_of(const Entries& read) {
    std::vector<kvn::MenuEntry> entries;
    kvn::append_entry_copies(entries, read);
    return entries;
}

// What storing a read listing adds to the read: its entries moved into blocks, and each
// block's name filter built.
void BM_listing_blocks_from_read(benchmark::State& state) {
    auto cache = make_cache(big_folder());
    auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
    if (!read) return state.SkipWithError("read failed");
    for (auto _ : state) {
        state.PauseTiming();
        auto entries = copies_of(read->entries);
        state.ResumeTiming();
        kvn::EntryList list(std::move(entries));
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        list = kvn::EntryList();  // freed outside the timing
        state.ResumeTiming();
    }
}

// What the menu's first layout of the level adds for its width: every block's widest names
// estimated, which storing the read left to this first asking.
void BM_listing_widest_names(benchmark::State& state) {
    auto cache = make_cache(big_folder());
    auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
    if (!read) return state.SkipWithError("read failed");
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<kvn::EntryList>(copies_of(read->entries));
        state.ResumeTiming();
        ask_widest_names(*list);
        state.PauseTiming();
        list.reset();  // freed outside the timing
        state.ResumeTiming();
    }
}

// What a forgotten listing costs instead: the whole folder read again.
void BM_reread_folder(benchmark::State& state) {
    auto cache = make_cache(big_folder());
    for (auto _ : state) {
        auto read = kvn::read_folder_entries(*cache, big_folder(), kvn::foreground_time_limit, false);
        if (!read) return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read);
    }
}

BENCHMARK(BM_change_event_menu_holds_listing)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_change_event_menu_holds_listing_fresh_process)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_change_event_patch)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_change_event_write)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_patch_listing_build)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_listing_blocks_from_read)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_listing_widest_names)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_reread_folder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], fresh_process_flag) == 0) return one_held_event(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
