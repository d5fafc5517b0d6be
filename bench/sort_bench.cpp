// The menu sort: menu entries of 10,000, 100,000 and 1,000,000 generated names sorted the way
// a menu's listing is (the mode's order, then the usage and manual order), on one thread and
// in "sort-part" slices; the natural order of the million names as plain texts; and a plain
// comparison sort with natural_compare for scale. With --write-names and --sort-lines the
// program also serves bench/compare_sort.sh.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "entry/menu_entry.h"
#include "lib/freed_memory.h"
#include "lib/thread_budget.h"
#include "sort/listing_order.h"
#include "sort/menu_order.h"
#include "sort/natural_order.h"

#include "bench_allocator.h"
#include "bench_folder.h"

namespace {

namespace fs = std::filesystem;

// File names as people have them: camera and scanner numbering, dates, versions, accents,
// mixed case, and leading zeros.
std::vector<std::string> generate_names(std::size_t count) {
    static const char* const words[] = {"Bericht", "bericht", "Übersicht", "Ärger", "Straße", "strasse", "Café",
                                        "Angebot", "Zeugnis", "Protokoll", "Rechnung", "Präsentation", "Notizen",
                                        "Entwurf", "Foto", "Urlaub", "Vertrag", "Œuvre", "Łódź", "Résumé"};
    static const char* const exts[] = {".pdf", ".jpg", ".JPG", ".txt", ".docx", ".png", ".mp3", ".zip", "", ".tar.gz"};
    std::mt19937_64 rng(20240611);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<std::string> names;
    names.reserve(count);
    char buf[128];
    for (std::size_t i = 0; i < count; ++i) {
        const char* word = words[pick(std::size(words))];
        const char* ext = exts[pick(std::size(exts))];
        switch (pick(8)) {
            case 0: std::snprintf(buf, sizeof buf, "IMG_%04zu%s", pick(10000), ext); break;
            case 1:
                std::snprintf(buf, sizeof buf, "Foto 20%02zu-%02zu-%02zu (%zu)%s", 10 + pick(15), 1 + pick(12),
                              1 + pick(28), 1 + pick(40), ext);
                break;
            case 2: std::snprintf(buf, sizeof buf, "%s Nr. %05zu%s", word, pick(100000), ext); break;
            case 3: std::snprintf(buf, sizeof buf, "track%zu%s", 1 + pick(300), ext); break;
            case 4: std::snprintf(buf, sizeof buf, "v%zu.%zu.%zu%s", pick(5), pick(30), pick(200), ext); break;
            case 5: std::snprintf(buf, sizeof buf, "%s %s %zu%s", word, words[pick(std::size(words))], pick(1000), ext); break;
            case 6: std::snprintf(buf, sizeof buf, "%s%s", word, ext); break;
            default: std::snprintf(buf, sizeof buf, "%s_%zu_%s%s", word, pick(50), word, ext); break;
        }
        names.emplace_back(buf);
    }
    return names;
}

double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<kvn::MenuEntry> entries_from(const std::vector<std::string>& names, bool with_folders) {
    const kvn::SharedPath parent(std::make_shared<const fs::path>("/home/anna/Menü"));
    std::mt19937 rng(7);
    std::vector<kvn::MenuEntry> entries;
    entries.reserve(names.size());
    for (const std::string& name : names) {
        kvn::MenuEntry e = kvn::make_shared_entry(parent, name);
        e.extension = kvn::lowercase_extension(name);
        if (with_folders && rng() % 8 == 0) {
            e.kind = kvn::DisplayKind::folder;
            e.extension.clear();
        } else {
            e.kind = kvn::is_zip_name(name) ? kvn::DisplayKind::zip_folder : kvn::DisplayKind::file;
        }
        e.mtime = kvn::FileTime{1'700'000'000 + static_cast<std::int64_t>(rng() % 10'000'000),
                                static_cast<std::uint32_t>(rng() % 1'000'000'000)};
        entries.push_back(std::move(e));
    }
    return entries;
}

const std::vector<std::string>& million_names() {
    static const auto names = generate_names(1'000'000);
    return names;
}

template <class Sort>
void run_entry_sort(benchmark::State& state, const std::vector<kvn::MenuEntry>& original, Sort sort) {
    // Timed by hand, so that copying the entries in and freeing them is left out; the
    // thread's CPU time beside the wall time, as a figure that a busy machine disturbs less.
    double seconds = 0, cpu_seconds = 0;
    for (auto _ : state) {
        std::vector<kvn::MenuEntry> entries = original;
        kvn::bench::settle_freed_memory();
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_seconds();
        sort(entries);
        benchmark::DoNotOptimize(entries.data());
        cpu_seconds += thread_cpu_seconds() - cpu_start;
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(original.size()));
    const double n = static_cast<double>(original.size());
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_n_log2_n"] = seconds * 1e9 / (runs * n * std::log2(std::max(n, 2.0)));
    state.counters["thread_cpu_ms"] = cpu_seconds * 1e3 / runs;
}

template <class Sort>
void run_text_sort(benchmark::State& state, Sort sort) {
    const auto& names = million_names();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string_view> texts(names.begin(), names.end());
        state.ResumeTiming();
        sort(texts);
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

// The natural order of a million names as texts, on the calling thread alone and in slices.
void BM_natural_sort_1m_names(benchmark::State& state) {
    run_text_sort(state, [](auto& texts) { kvn::natural_sort(texts, 1); });
}
BENCHMARK(BM_natural_sort_1m_names)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_natural_sort_1m_names_parallel(benchmark::State& state) {
    run_text_sort(state, [](auto& texts) { kvn::natural_sort(texts); });
}
BENCHMARK(BM_natural_sort_1m_names_parallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a menu's listing goes through: the mode's order (with `threads` threads), then the
// usage and manual order on top (none set here, as in most folders).
void menu_sort(std::vector<kvn::MenuEntry>& entries, kvn::SortMode mode, std::size_t threads) {
    kvn::sort_part_parallel(entries, mode, threads);
    kvn::sort_listing(entries, mode, {}, nullptr);
}

const std::vector<kvn::MenuEntry>& generated_entries(std::size_t count) {
    static std::map<std::size_t, std::vector<kvn::MenuEntry>> made;
    auto it = made.find(count);
    if (it == made.end()) it = made.emplace(count, entries_from(count == 1'000'000 ? million_names() : generate_names(count), true)).first;
    return it->second;
}

// Entries (one in eight a folder) on one thread, Args: count and mode. The time per entry
// divided by log2 of the count stays flat while the sort grows like n log n.
void BM_sort_entries(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto mode = static_cast<kvn::SortMode>(state.range(1));
    run_entry_sort(state, generated_entries(count), [mode](auto& e) { menu_sort(e, mode, 1); });
}

// Entries of a generated folder (see bench_folder.h): every name different, as in a real
// folder, and times to the nanosecond. Args: count and mode.
void BM_sort_folder_entries(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto mode = static_cast<kvn::SortMode>(state.range(1));
    static std::map<int, std::vector<kvn::MenuEntry>> made;
    auto it = made.find(count);
    if (it == made.end()) {
        const kvn::SharedPath parent(std::make_shared<const fs::path>("/home/anna/Menü"));
        std::mt19937_64 rng(11);
        std::vector<kvn::MenuEntry> entries;
        for (auto& item : kvn::bench::generated_items(count, false)) {
            kvn::MenuEntry e = kvn::make_shared_entry(parent, std::move(item.name));
            e.kind = item.folder ? kvn::DisplayKind::folder : kvn::DisplayKind::file;
            if (!item.folder) e.extension = kvn::lowercase_extension(e.name);
            e.mtime = kvn::FileTime{1'700'000'000 + static_cast<std::int64_t>(rng() % 100'000'000),
                                    static_cast<std::uint32_t>(rng() % 1'000'000'000)};
            entries.push_back(std::move(e));
        }
        it = made.emplace(count, std::move(entries)).first;
    }
    run_entry_sort(state, it->second, [mode](auto& e) { menu_sort(e, mode, 1); });
}

// The same in "sort-part" slices, as many as helper_thread_budget allows.
void BM_sort_entries_parallel(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto mode = static_cast<kvn::SortMode>(state.range(1));
    run_entry_sort(state, generated_entries(count), [mode](auto& e) { menu_sort(e, mode, kvn::helper_thread_budget()); });
}

constexpr int name_mode = static_cast<int>(kvn::SortMode::name);
constexpr int type_and_name_mode = static_cast<int>(kvn::SortMode::type_and_name);
constexpr int type_and_date_mode = static_cast<int>(kvn::SortMode::type_and_date);

BENCHMARK(BM_sort_entries)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {type_and_name_mode, name_mode, type_and_date_mode}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_sort_folder_entries)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {type_and_name_mode, type_and_date_mode}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_sort_entries_parallel)
    ->ArgsProduct({{100'000, 1'000'000}, {type_and_name_mode}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// For scale: a plain comparison sort calling natural_compare for every pair.
void BM_natural_compare_stable_sort_1m_names(benchmark::State& state) {
    const auto& names = million_names();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string_view> views(names.begin(), names.end());
        state.ResumeTiming();
        std::stable_sort(views.begin(), views.end(),
                         [](std::string_view a, std::string_view b) { return kvn::natural_compare(a, b) < 0; });
        benchmark::DoNotOptimize(views.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_natural_compare_stable_sort_1m_names)->Unit(benchmark::kMillisecond)->UseRealTime();

int write_names(const char* path, std::size_t count) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return 1;
    }
    for (const std::string& name : count == 1'000'000 ? million_names() : generate_names(count)) {
        std::fwrite(name.data(), 1, name.size(), out);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

double milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Each line of `input` as the name of an entry of one folder, as a listing holds it.
std::vector<kvn::MenuEntry> entries_of_lines(std::string_view input) {
    const kvn::SharedPath parent(std::make_shared<const fs::path>("/home/anna/Menü"));
    std::vector<kvn::MenuEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1);
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const std::string_view line = input.substr(pos, end - pos);
        kvn::MenuEntry entry = kvn::make_shared_entry(parent, std::string(line));
        entry.extension = kvn::lowercase_extension(line);
        entries.push_back(std::move(entry));
        pos = end + 1;
    }
    return entries;
}

// Takes each line of standard input as the name of an entry of one folder, sorts the entries
// the way a menu's listing is sorted in "name" mode and writes their names to standard
// output. With `times`, the stages go to standard error; with `repeat` > 0 the same entries
// are sorted that many times more after the first sort, each time loaded afresh outside the
// timing, so that the first sort of the process shows beside the warm ones and is taken in
// the same state as in a run without them.
int sort_lines(bool times, int repeat) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A regular file is mapped whole; anything else is read.
    std::string read_input;
    std::string_view input;
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, STDIN_FILENO, 0);
        if (map != MAP_FAILED) input = std::string_view(static_cast<const char*>(map), static_cast<std::size_t>(st.st_size));
    }
    if (input.empty()) {
        char chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) read_input.append(chunk, n);
        input = read_input;
    }
    std::vector<kvn::MenuEntry> entries = entries_of_lines(input);
    const auto loaded = Clock::now();
    menu_sort(entries, kvn::SortMode::name, kvn::helper_thread_budget());
    const auto sorted = Clock::now();
    std::vector<double> warm;
    for (int r = 0; r < repeat; ++r) {
        std::vector<kvn::MenuEntry> again = entries_of_lines(input);
        kvn::bench::settle_freed_memory();
        const auto begin = Clock::now();
        menu_sort(again, kvn::SortMode::name, kvn::helper_thread_budget());
        warm.push_back(milliseconds(begin, Clock::now()));
    }
    const auto write_start = Clock::now();
    static char out[1 << 20];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    for (const kvn::MenuEntry& entry : entries) {
        std::fwrite(entry.name.data(), 1, entry.name.size(), stdout);
        std::fputc('\n', stdout);
    }
    const bool written = std::fflush(stdout) == 0;
    if (times) {
        std::fprintf(stderr, "%zu entries: load %.1f ms, sort %.1f ms (fresh process)", entries.size(),
                     milliseconds(start, loaded), milliseconds(loaded, sorted));
        if (!warm.empty()) {
            std::sort(warm.begin(), warm.end());
            std::fprintf(stderr, ", %.1f ms (warm, median of %zu)", warm[warm.size() / 2], warm.size());
        }
        std::fprintf(stderr, ", write %.1f ms\n", milliseconds(write_start, Clock::now()));
    }
    // Like sort(1), leave the freeing to the end of the process.
    std::_Exit(written ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    kvn::keep_large_blocks_apart();  // as the program does
    if (argc >= 3 && std::strcmp(argv[1], "--write-names") == 0) {
        return write_names(argv[2], argc >= 4 ? std::stoul(argv[3]) : 1'000'000);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--sort-lines") == 0) {
        bool times = false;
        int repeat = 0;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--times") == 0) times = true;
            if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
        }
        return sort_lines(times, repeat);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
