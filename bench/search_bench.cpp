// Search over a listing of 1,000,000 generated file names: folding the names once, then plain,
// multi-word and fuzzy queries in parallel parts, and the narrowed search of a growing query.
//
// Two more modes serve bench/compare_search.sh:
//   search_bench --write-names FILE [COUNT]   writes the generated names, one a line
//   search_bench --names FILE [--query TEXT [--fuzzy]] [--times] [--repeat N]
//                                             prints the hits, best first, like `fzf --filter
//                                             TEXT` (load and search); without a query it only
//                                             loads the names into menu entries
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entry/menu_entry.h"
#include "search/entry_search.h"
#include "search/search_parts.h"
#include "search/search_query.h"

namespace {

constexpr std::size_t kNames = 1'000'000;

// Words of a typical document folder; a few carry accents so that the Unicode path is taken.
const char* const kWords[] = {
    "Projekt", "Bericht",  "Dokumente", "Rechnung", "Angebot",  "Protokoll", "Vertrag", "Notizen",
    "Entwurf", "final",    "alt",       "neu",      "Kopie",    "Scan",      "Foto",    "Urlaub",
    "Familie", "Steuer",   "Quartal",   "Jahres",   "Übersicht", "Präsentation", "Büro", "Möbel",
    "Straße",  "Café",     "résumé",    "Meeting",  "Budget",   "Plan",      "Liste",   "Export",
    "Import",  "Backup",   "Daten",     "Kunde",    "Lieferant", "Auftrag",  "Mahnung", "Konto",
    "README",  "notes",    "draft",     "report",   "invoice",  "summary",   "config",  "setup",
    "release", "changelog", "window",   "new",      "image",    "video",     "audio",   "archive",
};
const char* const kExtensions[] = {"pdf", "docx", "txt", "jpg", "png", "xlsx", "md", "zip", "mp3", "odt"};
const char* const kJoins[] = {" ", "-", "_", " - "};

std::vector<std::string> generate_names(std::size_t count) {
    std::mt19937_64 random(42);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name;
        const std::size_t words = 1 + pick(4);
        const char* join = kJoins[pick(std::size(kJoins))];
        for (std::size_t w = 0; w < words; ++w) {
            if (w) name += join;
            name += kWords[pick(std::size(kWords))];
        }
        if (pick(3) == 0) name += std::string(join) + std::to_string(1990 + pick(36));
        if (pick(4) == 0) name += " (" + std::to_string(pick(20)) + ")";
        if (pick(10) != 0) name += std::string(".") + kExtensions[pick(std::size(kExtensions))];
        names.push_back(std::move(name));
    }
    return names;
}

// The records a folder read would have made, built in parallel parts as the reader does.
std::vector<kvn::MenuEntry> entries_from_names(const std::vector<std::string_view>& names) {
    const kvn::SharedPath parent(std::make_shared<const std::filesystem::path>("/home/anna/Dokumente"));
    std::vector<kvn::MenuEntry> entries(names.size());
    const kvn::SearchPartPlan plan = kvn::plan_search_parts(names.size(), kvn::helper_thread_budget());
    kvn::run_search_parts(plan, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            entries[i] = kvn::make_shared_entry(parent, std::string(names[i]));
            entries[i].extension = kvn::lowercase_extension(names[i]);
        }
    });
    return entries;
}

struct Listing {
    std::vector<std::string> names;
    std::vector<kvn::MenuEntry> entries;
    kvn::SearchTexts texts;
};

const Listing& listing() {
    static const Listing made = [] {
        Listing l;
        l.names = generate_names(kNames);
        const std::vector<std::string_view> views(l.names.begin(), l.names.end());
        l.entries = entries_from_names(views);
        l.texts = kvn::build_search_texts(l.entries, kvn::SearchOverrides(), kvn::helper_thread_budget());
        return l;
    }();
    return made;
}

void BM_build_search_texts(benchmark::State& state) {
    const Listing& l = listing();
    const auto budget = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(kvn::build_search_texts(l.entries, kvn::SearchOverrides(), budget));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(l.entries.size()));
}
BENCHMARK(BM_build_search_texts)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void run_search(benchmark::State& state, const char* typed, bool fuzzy) {
    const Listing& l = listing();
    const auto budget = static_cast<std::size_t>(state.range(0));
    const auto query = kvn::prepare_search(typed, fuzzy);
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto found = kvn::search_listing(*query, l.texts, budget);
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(l.entries.size()));
}

#define KVN_SEARCH_BENCH(name, typed, fuzzy)                                                          \
    void name(benchmark::State& state) { run_search(state, typed, fuzzy); }                            \
    BENCHMARK(name)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()

KVN_SEARCH_BENCH(BM_search_word, "bericht", false);
KVN_SEARCH_BENCH(BM_search_rare, "mahnung 2024", false);
KVN_SEARCH_BENCH(BM_search_wildcard, "pro*2019", false);
KVN_SEARCH_BENCH(BM_search_fuzzy_exact, "bericht", true);
KVN_SEARCH_BENCH(BM_search_fuzzy_typo, "dokumnte", true);
KVN_SEARCH_BENCH(BM_search_fuzzy_word_starts, "pbf", true);
KVN_SEARCH_BENCH(BM_search_fuzzy_miss, "xylophon", true);

// The level's path while typing: each longer text walks only the previous hits.
void BM_search_typing(benchmark::State& state) {
    const Listing& l = listing();
    const char* steps[] = {"b", "be", "ber", "beri", "beric", "berich", "bericht"};
    for (auto _ : state) {
        std::vector<std::size_t> hits;
        std::optional<kvn::SearchQuery> previous;
        for (const char* typed : steps) {
            auto query = kvn::prepare_search(typed, true);
            if (previous && kvn::search_narrows(*previous, *query))
                hits = kvn::search_listing_positions(*query, l.texts, kvn::merge_search_runs(std::move(hits)));
            else
                hits = kvn::search_listing(*query, l.texts);
            previous = std::move(query);
        }
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_search_typing)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the modes of compare_search.sh -------------------------------------------------------

int write_names(const char* path, std::size_t count) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& name : generate_names(count)) out << name << '\n';
    return out ? 0 : 1;
}

// The records a folder read would have made, one per line of the mapped file, built in
// parallel parts straight into place.
class LineEntries {
public:
    explicit LineEntries(std::string_view data) {
        const kvn::SharedPath parent(std::make_shared<const std::filesystem::path>("/home/anna/Dokumente"));
        const kvn::SearchPartPlan plan = kvn::plan_search_parts(data.size(), kvn::helper_thread_budget());
        // A line belongs to the part in which it starts.
        const auto line_start = [&](std::size_t pos) {
            while (pos < data.size() && pos > 0 && data[pos - 1] != '\n') ++pos;
            return std::min(pos, data.size());
        };
        std::vector<std::size_t> counts(plan.parts + 1, 0);
        kvn::run_search_parts(plan, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::size_t lines = 0;
            for (std::size_t pos = line_start(begin); pos < end && pos < data.size();) {
                const void* nl = std::memchr(data.data() + pos, '\n', data.size() - pos);
                pos = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data.data()) + 1 : data.size();
                ++lines;
            }
            counts[part + 1] = lines;
        });
        for (std::size_t part = 0; part < plan.parts; ++part) counts[part + 1] += counts[part];
        size_ = counts[plan.parts];
        storage_ = static_cast<kvn::MenuEntry*>(::operator new(size_ * sizeof(kvn::MenuEntry)));
        kvn::run_search_parts(plan, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::size_t index = counts[part];
            for (std::size_t pos = line_start(begin); pos < end && pos < data.size();) {
                const void* nl = std::memchr(data.data() + pos, '\n', data.size() - pos);
                const std::size_t stop = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data.data()) : data.size();
                const std::string_view name = data.substr(pos, stop - pos);
                kvn::MenuEntry* entry = new (storage_ + index++) kvn::MenuEntry();
                entry->name = std::string(name);
                entry->extension = kvn::lowercase_extension(name);
                pos = stop + 1;
            }
        });
        // Every entry shares the one folder path; its reference count is counted up on one
        // thread, as eight threads fighting over that counter cost more than the walk.
        for (std::size_t i = 0; i < size_; ++i) storage_[i].parent = parent;
    }
    // The process ends right after the search; the records are left to the system.
    std::span<const kvn::MenuEntry> entries() const { return {storage_, size_}; }

private:
    kvn::MenuEntry* storage_ = nullptr;
    std::size_t size_ = 0;
};

struct FilterOptions {
    const char* query = nullptr;  // none: load the names only
    bool fuzzy = false;
    bool times = false;
    int repeat = 0;
};

// Loads the names of `path` as the entries of one folder, then (unless only loading) folds
// them, searches and prints the hits best first. With `times`, the stages go to standard
// error; with `repeat` > 0 the search runs that many times more, so that the first search
// of the process shows beside the warm ones.
int filter_names(const char* path, const FilterOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const auto start = Clock::now();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 2;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "cannot map %s\n", path);
        return 2;
    }
    const std::string_view data(static_cast<const char*>(mapped), size);
    const LineEntries lines(data);
    const std::span<const kvn::MenuEntry> entries = lines.entries();
    const auto loaded = Clock::now();
    if (!options.query) {
        if (options.times) std::fprintf(stderr, "%zu names: load %.1f ms\n", entries.size(), ms(start, loaded));
        std::_Exit(0);
    }
    const kvn::SearchTexts texts = kvn::build_search_texts(entries, kvn::SearchOverrides(), kvn::helper_thread_budget());
    const auto folded = Clock::now();
    const auto query = kvn::prepare_search(options.query, options.fuzzy);
    std::vector<std::size_t> hits;
    if (query) hits = kvn::search_listing(*query, texts);
    const auto searched = Clock::now();
    std::vector<double> warm;
    for (int r = 0; query && r < options.repeat; ++r) {
        const auto begin = Clock::now();
        benchmark::DoNotOptimize(kvn::search_listing(*query, texts).data());
        warm.push_back(ms(begin, Clock::now()));
    }
    const auto output_start = Clock::now();
    std::string out;
    for (std::size_t hit : hits) {
        out += entries[hit].name;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (options.times) {
        std::fprintf(stderr, "%zu names, %zu hits: load %.1f ms, fold %.1f ms, search %.1f ms (fresh process)",
                     entries.size(), hits.size(), ms(start, loaded), ms(loaded, folded), ms(folded, searched));
        if (!warm.empty()) {
            std::sort(warm.begin(), warm.end());
            std::fprintf(stderr, ", %.1f ms (warm, median of %zu)", warm[warm.size() / 2], warm.size());
        }
        std::fprintf(stderr, ", output %.1f ms\n", ms(output_start, Clock::now()));
    }
    // Freeing a million records one by one would only delay the exit.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write-names") == 0)
        return write_names(argv[2], argc >= 4 ? std::stoul(argv[3]) : kNames);
    if (argc >= 3 && std::strcmp(argv[1], "--names") == 0) {
        FilterOptions options;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--query") == 0 && i + 1 < argc) options.query = argv[++i];
            if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) options.repeat = std::atoi(argv[++i]);
            options.fuzzy |= std::strcmp(argv[i], "--fuzzy") == 0;
            options.times |= std::strcmp(argv[i], "--times") == 0;
        }
        return filter_names(argv[2], options);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
