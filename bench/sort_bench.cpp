// The natural order over a million generated names (as texts and as menu entries in "name"
// mode), a folder of 100,000 entries in the default mode, and a plain comparison sort with
// natural_compare for scale. With --write-names and --sort-lines the program also serves
// bench/compare_sort.sh.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "entry/menu_entry.h"
#include "sort/menu_order.h"
#include "sort/natural_order.h"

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

std::vector<kvn::MenuEntry> entries_from(const std::vector<std::string>& names, bool with_folders) {
    auto parent = std::make_shared<const fs::path>("/home/anna/Menü");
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
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<kvn::MenuEntry> entries = original;
        state.ResumeTiming();
        sort(entries);
        benchmark::DoNotOptimize(entries.data());
        state.PauseTiming();
        entries.clear();
        entries.shrink_to_fit();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(original.size()));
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

// The natural order of a million names as texts, on the calling thread alone and in parts.
void BM_natural_sort_1m_names(benchmark::State& state) {
    run_text_sort(state, [](auto& texts) { kvn::natural_sort(texts, 1); });
}
BENCHMARK(BM_natural_sort_1m_names)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_natural_sort_1m_names_parallel(benchmark::State& state) {
    run_text_sort(state, [](auto& texts) { kvn::natural_sort(texts); });
}
BENCHMARK(BM_natural_sort_1m_names_parallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same names as menu entries in "name" mode, alone and with "sort-part" threads as a
// fresh folder read sorts.
void BM_natural_sort_1m_entries(benchmark::State& state) {
    static const auto original = entries_from(million_names(), false);
    run_entry_sort(state, original, [](auto& e) { kvn::sort_entries_by_key(e, kvn::SortMode::name); });
}
BENCHMARK(BM_natural_sort_1m_entries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_natural_sort_1m_entries_parallel(benchmark::State& state) {
    static const auto original = entries_from(million_names(), false);
    run_entry_sort(state, original, [](auto& e) { kvn::sort_part_parallel(e, kvn::SortMode::name); });
}
BENCHMARK(BM_natural_sort_1m_entries_parallel)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// A folder of 100,000 entries (one in eight a folder) in the default "type-and-name" mode,
// and in "type-and-date" for the date keys.
void BM_sort_100k_entries(benchmark::State& state) {
    static const auto original = entries_from(generate_names(100'000), true);
    const auto mode = static_cast<kvn::SortMode>(state.range(0));
    run_entry_sort(state, original, [mode](auto& e) { kvn::sort_entries_by_key(e, mode); });
}
BENCHMARK(BM_sort_100k_entries)
    ->Arg(static_cast<int>(kvn::SortMode::type_and_name))
    ->Arg(static_cast<int>(kvn::SortMode::type_and_date))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_sort_100k_entries_parallel(benchmark::State& state) {
    static const auto original = entries_from(generate_names(100'000), true);
    run_entry_sort(state, original, [](auto& e) { kvn::sort_part_parallel(e, kvn::SortMode::type_and_name); });
}
BENCHMARK(BM_sort_100k_entries_parallel)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Sorts the lines of standard input by the natural order and writes them to standard output.
int sort_lines() {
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
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1);
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        lines.push_back(input.substr(pos, end - pos));
        pos = end + 1;
    }
    kvn::natural_sort(lines);
    static char out[1 << 20];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    for (std::string_view line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    // Like sort(1), leave the freeing to the end of the process.
    std::_Exit(std::fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write-names") == 0) {
        return write_names(argv[2], argc >= 4 ? std::stoul(argv[3]) : 1'000'000);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--sort-lines") == 0) return sort_lines();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
