// Reading generated folders of 10,000, 100,000 and 1,000,000 items into sorted menu entries,
// beside the floor: a bare getdents64 + fstatat loop over the same folder in the same run.
//
//   read_bench [benchmark options]   warm: repeated reads in one process, then each read's
//                                    time against the floor of its size
//   read_bench --fresh [COUNT...]    cold: every read, and every floor, in a fresh process of
//                                    its own (memory the process never had), medians of 7 to
//                                    21 rounds
//   read_bench --memory [COUNT...]   bytes per entry that a read keeps and needs at its peak,
//                                    beside a plain vector of the names with their stat data

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "read/entry_completion.h"
#include "read/folder_read.h"
#include "platform/linux_platform.h"
#include "read/parallel_read.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"
#include "lib/freed_memory.h"

#include "bench_allocator.h"
#include "bench_folder.h"

// Allocation counters for --memory: the bytes held (as the allocator rounds them) and their
// peak, counted only while a measurement runs.
namespace counting {

std::atomic<bool> active{false};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void note_new(void* p) {
    if (!p || !active.load(std::memory_order_relaxed)) return;
    const auto size = static_cast<long long>(::malloc_usable_size(p));
    const long long now = live.fetch_add(size, std::memory_order_relaxed) + size;
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void note_delete(void* p) {
    if (!p || !active.load(std::memory_order_relaxed)) return;
    live.fetch_sub(static_cast<long long>(::malloc_usable_size(p)), std::memory_order_relaxed);
}

void* allocate(std::size_t size, std::size_t alignment) {
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    note_new(p);
    return p;
}

void release(void* p) {
    note_delete(p);
    std::free(p);
}

}  // namespace counting

void* operator new(std::size_t size) { return counting::allocate(size, 0); }
void* operator new[](std::size_t size) { return counting::allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return counting::allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return counting::allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counting::allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { counting::release(p); }
void operator delete[](void* p) noexcept { counting::release(p); }
void operator delete(void* p, std::size_t) noexcept { counting::release(p); }
void operator delete[](void* p, std::size_t) noexcept { counting::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { counting::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counting::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counting::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counting::release(p); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int default_counts[] = {10'000, 100'000, 1'000'000};

const fs::path& folder_of(int count) {
    return kvn::bench::generated_folder_once("kvn-read-bench", count, true);
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[256];
};

bool dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls `item(dir_fd, name)` for every name of the folder.
template <class Item>
void each_name(const fs::path& folder, const Item& item) {
    alignas(8) static thread_local char buffer[1 << 16];
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            auto* d = reinterpret_cast<LinuxDirent64*>(buffer + pos);
            pos += d->d_reclen;
            if (!dot_or_dot_dot(d->d_name)) item(fd, d->d_name);
        }
    }
    ::close(fd);
}

// The floor: every name of the folder and its metadata, nothing else.
std::size_t floor_pass(const fs::path& folder) {
    std::size_t items = 0;
    each_name(folder, [&items](int fd, const char* name) {
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) ++items;
    });
    return items;
}

// What a plain program would keep of a folder: the names with their stat data.
struct PlainItem {
    std::string name;
    struct timespec mtime;
    mode_t mode;
    off_t size;
};

std::vector<PlainItem> plain_listing(const fs::path& folder) {
    std::vector<PlainItem> items;
    each_name(folder, [&items](int fd, const char* name) {
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) items.push_back({name, st.st_mtim, st.st_mode, st.st_size});
    });
    items.shrink_to_fit();
    return items;
}

// A read as a menu gets it: the default settings, hidden names hidden. `one_thread` keeps
// the read and its sort on the calling thread, as a read in a full reader pool gets it.
std::unique_ptr<kvn::FolderReadHost> make_host(bool one_thread) {
    auto made = std::make_unique<kvn::FolderReadHost>();
    auto config = std::make_shared<kvn::Config>();
    config->hidden_files = kvn::HiddenFiles::hide;
    *made->config.write() = config;
    made->platform = std::make_shared<kvn::LinuxPlatform>();
    if (one_thread) made->scan_tuning.budget = [] { return std::size_t{1}; };
    return made;
}

kvn::FolderReadHost& host(bool one_thread) {
    static const auto helped = make_host(false).release();
    static const auto alone = make_host(true).release();
    return one_thread ? *alone : *helped;
}

kvn::FolderRead read_folder(kvn::FolderReadHost& reader, const fs::path& folder) {
    auto read = kvn::read_folder_entries(reader, folder, kvn::foreground_time_limit, false);
    if (!read) {
        std::fprintf(stderr, "read of %s failed: %s\n", folder.c_str(), read.error().text.c_str());
        std::exit(1);
    }
    return std::move(*read);
}

// --- warm: Google Benchmark ---------------------------------------------------------------

double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The calling thread's CPU time per iteration, user and system: on a busy machine a steadier
// figure than the wall time for work that stays on one thread.
class ThreadCpu {
public:
    explicit ThreadCpu(benchmark::State& state) : state_(state), start_(thread_cpu_ms()) {}
    ~ThreadCpu() {
        state_.counters["thread_cpu_ms"] = (thread_cpu_ms() - start_) / static_cast<double>(state_.iterations());
    }

private:
    benchmark::State& state_;
    double start_;
};

void BM_floor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path& folder = folder_of(count);
    // The folder's entries into the kernel's caches first, which a machine short of memory
    // drops between sizes: the floor of each size runs before its reads.
    floor_pass(folder);
    {
        ThreadCpu cpu(state);
        for (auto _ : state) benchmark::DoNotOptimize(floor_pass(folder));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Read, filtered, completed and sorted (type and name): all on one thread (Arg 1) or shared
// with "read-help" and "sort-part" threads (Arg 0).
void BM_read(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path& folder = folder_of(count);
    kvn::FolderReadHost& reader = host(state.range(1) == 1);
    std::size_t entries = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double start = thread_cpu_ms();
        kvn::FolderRead read = read_folder(reader, folder);
        cpu += thread_cpu_ms() - start;
        entries = read.entries.size();
        // Freeing the listing is the cache's business when it drops it, not the read's.
        state.PauseTiming();
        read = kvn::FolderRead();
        kvn::bench::settle_freed_memory();
        state.ResumeTiming();
    }
    // The helpers' time is not the calling thread's: only the one-thread read has the figure.
    if (state.range(1) == 1) state.counters["thread_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(state.iterations() * count);
}

// The same read on one thread without the sort.
void BM_read_unsorted(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path& folder = folder_of(count);
    kvn::FolderReadHost& reader = host(true);
    const std::shared_ptr<const kvn::Config> held = *reader.config.read();
    const kvn::Config& config = *held;
    double cpu = 0;
    for (auto _ : state) {
        const double start = thread_cpu_ms();
        const kvn::FolderFilters filters = kvn::apply_folder_filters(config, folder);
        kvn::ReadingContext context;
        context.parent = std::make_shared<const fs::path>(folder);
        context.config = &config;
        context.filters = &filters;
        context.platform = reader.platform.get();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        kvn::DirectoryStream stream(fd);
        kvn::FolderScan scan = kvn::scan_folder(stream, context, reader.scan_tuning);
        ::close(fd);
        auto done = kvn::localized_names(folder, config, *reader.platform, reader.probe_targets,
                                         kvn::foreground_time_limit, filters, std::move(scan.items));
        cpu += thread_cpu_ms() - start;
        state.PauseTiming();
        done = kvn::CompletedEntries();
        kvn::bench::settle_freed_memory();
        state.ResumeTiming();
    }
    state.counters["thread_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}

// Keeps the console output and notes each benchmark's real time (the median when repeated),
// so that the reads can be set against the floor of their size at the end.
// Keeps the console output and notes each benchmark's real time and thread CPU time (the
// medians when repeated), so that the reads can be set against the floor of their size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            Figures& figures = figures_[run.run_name.str()];
            figures.wall = run.GetAdjustedRealTime();
            const auto cpu = run.counters.find("thread_cpu_ms");
            figures.cpu = cpu == run.counters.end() ? 0 : cpu->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [name, figures] : figures_) {
            const auto slash = name.find('/');
            if (name.rfind("BM_floor", 0) == 0 || slash == std::string::npos) continue;
            const std::string count = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            const auto floor = figures_.find("BM_floor/" + count + "/min_warmup_time:0.500/real_time");
            if (floor == figures_.end() || floor->second.wall <= 0) continue;
            if (!header) std::printf("\nagainst the floor of the same size (warm)   wall time   thread CPU time\n");
            header = true;
            std::printf("  %-44s %6.2f x", name.substr(0, name.find("/min_warmup")).c_str(), figures.wall / floor->second.wall);
            if (figures.cpu > 0 && floor->second.cpu > 0) std::printf("    %6.2f x", figures.cpu / floor->second.cpu);
            std::printf("\n");
        }
    }

private:
    struct Figures {
        double wall = 0, cpu = 0;
    };
    std::map<std::string, Figures> figures_;
};

// --- cold: every measurement in a fresh process ------------------------------------------

template <std::size_t N>
std::array<double, N> in_fresh_process(const std::function<std::array<double, N>()>& measure) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::array<double, N> values = measure();
        const ssize_t written = ::write(fds[1], values.data(), sizeof values);
        ::_exit(written == static_cast<ssize_t>(sizeof values) ? 0 : 1);
    }
    ::close(fds[1]);
    std::array<double, N> values{};
    values.fill(NAN);
    if (pid > 0 && ::read(fds[0], values.data(), sizeof values) != static_cast<ssize_t>(sizeof values)) values.fill(NAN);
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return values;
}

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
}

// Rounds of a size: a round of a small folder takes a few tens of milliseconds, which a
// moment of other work on the machine moves by a third, so small folders get more of them.
int rounds_for(int count) {
    return count >= 1'000'000 ? 7 : count >= 100'000 ? 11 : 21;
}

// Each round runs the floor and both reads in processes of their own, one after the other,
// so that a change in the machine's load touches all three; the ratios are the medians of
// the rounds' ratios, by wall time and by the reading thread's CPU time.
int run_fresh(const std::vector<int>& counts) {
    std::printf("each figure: one read in a process of its own; medians of the rounds (ms)\n");
    std::printf("%9s %6s %8s | %10s %7s %7s | %10s %7s\n", "items", "rounds", "floor", "one thread", "÷floor", "CPU ÷",
                "with help", "÷floor");
    for (int count : counts) {
        const fs::path& folder = folder_of(count);
        const int rounds = rounds_for(count);
        std::vector<double> floor, alone, helped, alone_ratio, alone_cpu_ratio, helped_ratio;
        for (int r = 0; r < rounds; ++r) {
            // The kernel's caches warm, as in the warm figures: a machine short of memory drops
            // a large folder's entries between rounds, and the floor would pay for them alone.
            floor_pass(folder);
            const auto f = in_fresh_process<2>([&] {
                const auto start = Clock::now();
                const double cpu = thread_cpu_ms();
                benchmark::DoNotOptimize(floor_pass(folder));
                return std::array{milliseconds_since(start), thread_cpu_ms() - cpu};
            });
            std::array<double, 2> read[2];
            for (bool one_thread : {true, false}) {
                read[one_thread ? 0 : 1] = in_fresh_process<2>([&] {
                    kvn::FolderReadHost& reader = host(one_thread);
                    const auto start = Clock::now();
                    const double cpu = thread_cpu_ms();
                    const kvn::FolderRead result = read_folder(reader, folder);
                    const std::array values{milliseconds_since(start), thread_cpu_ms() - cpu};
                    benchmark::DoNotOptimize(result.entries.data());
                    return values;
                });
            }
            floor.push_back(f[0]);
            alone.push_back(read[0][0]);
            helped.push_back(read[1][0]);
            alone_ratio.push_back(read[0][0] / f[0]);
            alone_cpu_ratio.push_back(read[0][1] / f[1]);
            helped_ratio.push_back(read[1][0] / f[0]);
        }
        std::printf("%9d %6d %8.1f | %10.1f %7.2f %7.2f | %10.1f %7.2f\n", count, rounds, median(floor), median(alone),
                    median(alone_ratio), median(alone_cpu_ratio), median(helped), median(helped_ratio));
    }
    return 0;
}

// --- memory ------------------------------------------------------------------------------

// The resident set ("VmRSS") or its peak so far ("VmHWM") of this process, in bytes.
double resident_bytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return NAN;
    char line[256];
    double kib = NAN;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kib = std::atof(line + length + 1);
    }
    std::fclose(status);
    return kib * 1024;
}

struct Memory {
    double kept = 0;           // held by the result
    double peak = 0;           // held at the peak while it was made
    double pool = 0;           // kept by the thread for its next read, gone with the thread
    double resident_peak = 0;  // growth of the resident set at its peak, pages touched
    double resident_kept = 0;  // growth of the resident set once made, as a user sees it
    double items = 0;
};

// Counted from zero in a fresh process after `prepare`: `make` runs on a thread of its own,
// which then ends, so that what the thread keeps for its next read shows apart.
template <class Prepare, class Make>
Memory measure_memory(const Prepare& prepare, const Make& make) {
    const auto values = in_fresh_process<6>([&] {
        prepare();
        // What the parent had freed is still resident in this child until a read's trim hands
        // it back: gone first, so that the growth counts the read alone.
        kvn::give_back_freed_memory();
        const double resident_before = resident_bytes("VmRSS");
        counting::live = 0;
        counting::peak = 0;
        counting::active = true;
        decltype(make()) held;
        double with_pool = 0;
        std::thread([&] {
            held = make();
            with_pool = static_cast<double>(counting::live.load());
        }).join();
        const double kept = static_cast<double>(counting::live.load());
        counting::active = false;
        return std::array{kept,
                          static_cast<double>(counting::peak.load()),
                          with_pool - kept,
                          resident_bytes("VmHWM") - resident_before,
                          resident_bytes("VmRSS") - resident_before,
                          static_cast<double>(held.size())};
    });
    return Memory{values[0], values[1], values[2], values[3], values[4], values[5]};
}

int run_memory(const std::vector<int>& counts) {
    // What a first read costs whatever the folder holds: the new thread's allocator arena and
    // stack, the platform's first use. Taken from an empty folder and set apart in "net".
    const fs::path& empty = folder_of(0);
    const double plain_fixed = measure_memory([] {}, [&] { return plain_listing(empty); }).resident_kept;
    const double fixed = measure_memory([] { host(true); }, [&] { return read_folder(host(true), empty).entries; }).resident_kept;
    std::printf("bytes per item: as the allocator counts them, and as the resident set grew (RSS);\n"
                "plain = a vector of the names with their stat data; pool = what the reading thread\n"
                "kept for its next read until it ended; net = RSS less what a read of an empty folder\n"
                "grew it by (plain %.2f MB, ours %.2f MB)\n",
                plain_fixed / (1024 * 1024), fixed / (1024 * 1024));
    std::printf("%9s | %7s %7s | %7s %6s %7s %6s %6s | %7s %6s | %8s %8s | %9s %5s\n", "items", "plain", "RSS", "kept",
                "÷plain", "RSS", "÷plain", "net ÷", "peak", "÷kept", "RSS peak", "pool MB", "peak help", "÷kept");
    for (int count : counts) {
        const fs::path& folder = folder_of(count);
        floor_pass(folder);
        const Memory plain = measure_memory([] {}, [&] { return plain_listing(folder); });
        const Memory alone = measure_memory([] { host(true); }, [&] { return read_folder(host(true), folder).entries; });
        const Memory helped = measure_memory([] { host(false); }, [&] { return read_folder(host(false), folder).entries; });
        const double p = plain.items, e = alone.items;
        std::printf("%9d | %7.1f %7.1f | %7.1f %6.2f %7.1f %6.2f %6.2f | %7.1f %6.2f | %8.1f %8.2f | %9.1f %5.2f\n", count,
                    plain.kept / p, plain.resident_kept / p, alone.kept / e, (alone.kept / e) / (plain.kept / p),
                    alone.resident_kept / e, (alone.resident_kept / e) / (plain.resident_kept / p),
                    ((alone.resident_kept - fixed) / e) / ((plain.resident_kept - plain_fixed) / p), alone.peak / e,
                    alone.peak / alone.kept, alone.resident_peak / e, alone.pool / (1024 * 1024), helped.peak / e,
                    helped.peak / helped.kept);
    }
    return 0;
}

std::vector<int> counts_from(int argc, char** argv, int first) {
    std::vector<int> counts;
    for (int i = first; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts.assign(std::begin(default_counts), std::end(default_counts));
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    kvn::keep_large_blocks_apart();  // as the program does
    if (argc >= 2 && std::strcmp(argv[1], "--fresh") == 0) return run_fresh(counts_from(argc, argv, 2));
    if (argc >= 2 && std::strcmp(argv[1], "--memory") == 0) return run_memory(counts_from(argc, argv, 2));
    // Per size: the floor first, then the reads, each after a warm-up round (the first read
    // of a run also pays for the allocator's first arenas).
    for (int count : default_counts) {
        for (auto* b : {benchmark::RegisterBenchmark("BM_floor", BM_floor)->Arg(count),
                        benchmark::RegisterBenchmark("BM_read_unsorted", BM_read_unsorted)->Arg(count),
                        benchmark::RegisterBenchmark("BM_read", BM_read)->Args({count, 1})->Args({count, 0})}) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
