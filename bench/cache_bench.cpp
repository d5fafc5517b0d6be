// The folder cache: a cached look-up, alone and from several threads, and the preload of a
// generated menu tree of 200,000 entries on the reader pools, beside `find` walking and
// stat-ing the same tree in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "config/config.h"
#include "platform/linux_platform.h"
#include "cache/preload.h"

namespace {

namespace fs = std::filesystem;

// 20 folders of 20 folders of 500 files: 200,000 files and 420 folders below the root.
constexpr int fan_out = 20;
constexpr int files_per_leaf = 500;
constexpr int tree_entries = fan_out + fan_out * fan_out + fan_out * fan_out * files_per_leaf;

// Made once per run in the temporary folder and removed at exit.
const fs::path& menu_tree() {
    // Never destroyed, so that the clean-up at exit still knows it.
    static const fs::path* root = new fs::path([] {
        std::string pattern = (fs::temp_directory_path() / "kvn-cache-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        const fs::path dir = pattern;
        const char* exts[] = {".pdf", ".jpg", ".txt", ".docx", ".png", ".md", ".odt", ""};
        for (int a = 0; a < fan_out; ++a) {
            const fs::path first = dir / ("Ordner " + std::to_string(a));
            ::mkdir(first.c_str(), 0755);
            for (int b = 0; b < fan_out; ++b) {
                const fs::path second = first / ("Projekt " + std::to_string(b));
                ::mkdir(second.c_str(), 0755);
                for (int i = 0; i < files_per_leaf; ++i) {
                    const fs::path file = second / ("Datei " + std::to_string(i) + exts[i % 8]);
                    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd >= 0) ::close(fd);
                }
            }
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(menu_tree(), ec);
        });
        return dir;
    }());
    return *root;
}

std::shared_ptr<kvn::FolderCache> new_cache(const fs::path& root) {
    auto config = std::make_shared<kvn::Config>();
    config->hidden_files = kvn::HiddenFiles::hide;
    config->root = root;
    config->preload_max_entries = 500'000;  // the most the setting allows; the tree fits
    kvn::FolderCacheSetup setup;
    setup.platform = std::make_shared<kvn::LinuxPlatform>();
    setup.config = config;
    return kvn::FolderCache::create(std::move(setup));
}

// --- cached look-up --------------------------------------------------------------------

constexpr int cached_folders = 10'000;

kvn::FolderCache& filled_cache() {
    static kvn::FolderCache* cache = [] {
        // Kept for the whole run: the benchmark threads share it.
        auto* owner = new std::shared_ptr<kvn::FolderCache>(new_cache("/bench/root"));
        kvn::FolderCache& made = **owner;
        const kvn::SharedPath parent(std::make_shared<const fs::path>("/bench"));
        kvn::MapsWriter locked = kvn::FolderCacheState::maps(made).write();
        for (int i = 0; i < cached_folders; ++i) {
            std::vector<kvn::MenuEntry> entries;
            for (int j = 0; j < 20; ++j) entries.push_back(kvn::make_shared_entry(parent, std::to_string(j)));
            made.insert_cached_folder(locked, "/bench/folder/" + std::to_string(i),
                                      kvn::make_shared_entries(std::move(entries)), {}, {});
        }
        return &made;
    }();
    return *cache;
}

void BM_lookup_cached_folder(benchmark::State& state) {
    kvn::FolderCache& cache = filled_cache();
    std::vector<fs::path> paths;
    for (int i = 0; i < 64; ++i)
        paths.emplace_back("/bench/folder/" + std::to_string((i * 157 + state.thread_index() * 31) % cached_folders));
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = cache.lookup_cached_folder(paths[i++ & 63]);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_cache_generation(benchmark::State& state) {
    kvn::FolderCache& cache = filled_cache();
    for (auto _ : state) benchmark::DoNotOptimize(cache.cache_generation());
}

// --- preload of a tree -------------------------------------------------------------------

// What the start-up does: the "preload-help" pool over the menu folder, depth 3.
void BM_preload_tree_pools(benchmark::State& state) {
    const fs::path& root = menu_tree();
    std::uint64_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = new_cache(root);
        state.ResumeTiming();
        const kvn::PreloadSummary summary = kvn::run_preload(cache, {root}, 3, 500'000);
        loaded = summary.entries_loaded;
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(loaded);
    state.SetItemsProcessed(state.iterations() * tree_entries);
}

// The same folders read one after the other on one thread, breadth first.
void BM_preload_tree_one_thread(benchmark::State& state) {
    const fs::path& root = menu_tree();
    std::uint64_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = new_cache(root);
        state.ResumeTiming();
        loaded = 0;
        std::deque<std::pair<fs::path, int>> queue{{root, 3}};
        while (!queue.empty()) {
            auto [folder, depth] = std::move(queue.front());
            queue.pop_front();
            auto read = cache->read_folder_cached(folder, kvn::preload_time_limit, true);
            if (!read) continue;
            loaded += read->entries->size();
            if (depth == 0) continue;
            for (const auto& entry : *read->entries) {
                if (entry.kind == kvn::DisplayKind::folder) queue.emplace_back(kvn::entry_path(entry), depth - 1);
            }
        }
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(loaded);
    state.SetItemsProcessed(state.iterations() * tree_entries);
}

// `find` over the same tree: every name with its type, time and size, so that it stats
// each entry as the reader does.
void run_find(benchmark::State& state, const char* action) {
    const std::string command = "find '" + menu_tree().string() + "' " + action + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
    }
    state.SetItemsProcessed(state.iterations() * tree_entries);
}

void BM_find_stat(benchmark::State& state) {
    run_find(state, "-printf '%y %T@ %s %p\\n'");
}

void BM_find_names(benchmark::State& state) {
    run_find(state, "-print");
}

BENCHMARK(BM_lookup_cached_folder)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_cache_generation);
BENCHMARK(BM_preload_tree_pools)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_preload_tree_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_stat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_names)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
