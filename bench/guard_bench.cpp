// A folder read through the folder cache without the read guard of the hang guard
// (`guard:0`), with it as the program has it (`guard:1`: the cache has a probe registry; a
// folder on a local disk is read on the calling thread after a look at the mount table), and
// with every read handed to a parked "read-guard" worker that first walks the folder's path,
// as a folder on a network or FUSE drive is read (`guard:2`). Folders of 10 to 100,000 items
// five levels below the temporary folder; the listing is forgotten before each read, so every
// round reads the folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "platform/linux_platform.h"
#include "probe/probe_registry.h"
#include "probe/read_guard.h"

#include "bench_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder_of(int items) {
    // Never destroyed, so that the clean-up at exit still knows them.
    static auto* folders = new std::map<int, fs::path>;
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            for (const auto& [count, folder] : *folders) fs::remove_all(folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    auto it = folders->find(items);
    if (it == folders->end()) {
        const fs::path top = kvn::bench::make_generated_folder("kvn-guard-bench", 0, false);
        const fs::path deep = top / "Menü" / "Programme" / "Büro";
        fs::create_directories(deep);
        fs::rename(kvn::bench::make_generated_folder("kvn-guard-items", items, true), deep / "Ablage");
        it = folders->emplace(items, top).first;
    }
    return it->second;
}

std::shared_ptr<kvn::FolderCache> make_cache(const fs::path& root, std::int64_t guard) {
    kvn::FolderCacheSetup setup;
    setup.platform = std::make_shared<kvn::LinuxPlatform>();
    if (guard > 0) setup.probe_registry = kvn::ProbeRegistry::create();
    auto config = std::make_shared<kvn::Config>();
    config->root = root;
    config->hidden_files = kvn::HiddenFiles::hide;
    setup.config = config;
    auto cache = kvn::FolderCache::create(std::move(setup));
    if (guard == 2) {
        cache->read_guard = kvn::guarded_folder_reads(cache->probe_registry, {}, [](const fs::path&) {
            return kvn::GuardNeed::until_answered;
        });
    }
    return cache;
}

void BM_read_folder_cached(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const fs::path folder = folder_of(items) / "Menü" / "Programme" / "Büro" / "Ablage";
    auto cache = make_cache(folder_of(items), state.range(1));
    for (auto _ : state) {
        cache->invalidate_cached_folder(folder);
        auto read = cache->read_folder_cached(folder, kvn::foreground_time_limit, false);
        if (!read) state.SkipWithError(read.error().text.c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * items);
}

BENCHMARK(BM_read_folder_cached)
    ->ArgsProduct({{10, 100, 1000, 100'000}, {0, 1, 2}})
    ->ArgNames({"items", "guard"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinWarmUpTime(0.2);

}  // namespace

BENCHMARK_MAIN();
