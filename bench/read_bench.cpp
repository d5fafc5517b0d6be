// Reading a folder of 100,000 items into sorted menu entries, beside the floor: a bare
// getdents64 + fstatat loop over the same folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "config/config.h"
#include "read/entry_completion.h"
#include "read/folder_read.h"
#include "platform/linux_platform.h"
#include "read/parallel_read.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"

#include "bench_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int item_count = 100'000;

const fs::path& big_folder() {
    return kvn::bench::generated_folder_once("kvn-read-bench", item_count, true);
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[256];
};

// The floor: every name of the folder and its metadata, nothing else.
void BM_bare_getdents_fstatat(benchmark::State& state) {
    const fs::path& folder = big_folder();
    alignas(8) static char buffer[1 << 16];
    for (auto _ : state) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::size_t items = 0;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long pos = 0; pos < n;) {
                auto* d = reinterpret_cast<LinuxDirent64*>(buffer + pos);
                pos += d->d_reclen;
                if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0))) continue;
                struct stat st {};
                if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) ++items;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * item_count);
}

kvn::FolderReadHost* make_host(bool one_thread) {
    auto* made = new kvn::FolderReadHost;
    auto config = std::make_shared<kvn::Config>();
    config->hidden_files = kvn::HiddenFiles::hide;
    made->config = config;
    made->platform = std::make_shared<kvn::LinuxPlatform>();
    if (one_thread) made->scan_tuning.budget = [] { return std::size_t{1}; };
    return made;
}

kvn::FolderReadHost& host() {
    static kvn::FolderReadHost* h = make_host(false);
    return *h;
}

// The same reads as a pool thread gets them when the pool is full: no "read-help" threads.
kvn::FolderReadHost& one_thread_host() {
    static kvn::FolderReadHost* h = make_host(true);
    return *h;
}

// What a menu gets: read, filtered, completed and sorted (type and name); the items shared
// with "read-help" threads (Arg 0) or all on the reading thread (Arg 1).
void BM_read_folder_entries(benchmark::State& state) {
    const fs::path& folder = big_folder();
    kvn::FolderReadHost& reader = state.range(0) == 1 ? one_thread_host() : host();
    std::size_t entries = 0;
    for (auto _ : state) {
        auto read = kvn::read_folder_entries(reader, folder, kvn::foreground_time_limit, false);
        if (!read) state.SkipWithError(read.error().text.c_str());
        entries = read ? read->entries.size() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(state.iterations() * item_count);
}

// The same read without the sort.
void BM_read_unsorted(benchmark::State& state) {
    const fs::path& folder = big_folder();
    const kvn::Config& config = *host().config;
    for (auto _ : state) {
        const kvn::FolderFilters filters = kvn::apply_folder_filters(config, folder);
        kvn::ReadingContext context;
        context.parent = std::make_shared<const fs::path>(folder);
        context.config = &config;
        context.filters = &filters;
        context.platform = host().platform.get();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        auto scans = kvn::scan_directory(fd, context);
        ::close(fd);
        auto done = kvn::localized_names(folder, config, *host().platform, host().probe_targets,
                                         kvn::foreground_time_limit, filters, std::move(scans));
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * item_count);
}

// A warm-up round each: the first read of a run also pays for the allocator's first arenas.
BENCHMARK(BM_bare_getdents_fstatat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_read_unsorted)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_read_folder_entries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

}  // namespace

BENCHMARK_MAIN();
