// Cost of the gitignore test per listed item: a project's usual rules (two files, the nearer
// one small) against a folder's names. The directory answer comes from the "stream", so no
// system call is measured.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gitignore/gitignore.h"

namespace {

kvn::GitignoreFile make_file(std::u32string base, std::initializer_list<const char*> lines) {
    kvn::GitignorePatterns patterns;
    for (const char* line : lines) {
        // A line that compiles to no pattern is dropped. The others keep their order, which
        // matters in gitignore rules: a "!" line takes back only what an earlier line matched.
        if (auto p = kvn::compile_gitignore_pattern(std::string_view(line))) patterns.push_back(std::move(*p));
    }
    kvn::GitignoreFile file;
    file.base = std::move(base);
    file.patterns = std::make_shared<const kvn::GitignorePatterns>(std::move(patterns));
    return file;
}

kvn::GitignoreRules typical_rules() {
    kvn::GitignoreRules rules;
    // "!keep.generated.h" has to stay behind "*.generated.h", or it would have nothing to take
    // back.
    rules.files.push_back(make_file(U"", {"*.generated.h", "!keep.generated.h", "snapshots/"}));
    rules.files.push_back(make_file(U"src/app/", {
        "# build output", "/build/", "/out/", "cmake-build-*/", "*.o", "*.obj", "*.a", "*.so",
        "*.so.*", "*.dylib", "*.exe", "*.pdb", "*.log", "*.tmp", "*~", ".*.swp", ".DS_Store",
        "node_modules/", "dist/", "coverage/", "**/__pycache__/", "*.py[cod]", ".venv/",
        "doc/**/*.html", "/compile_commands.json", ".cache/", "*.[Oo]ld", "Thumbs.db",
        "[Dd]ebug/", "[Rr]elease/", "x64/", "*.user", "*.suo", ".idea/", ".vscode/*",
        "!.vscode/settings.json", "**/tmp/**", "*.bak", "*.orig", "*.rej"}));
    return rules;
}

void BM_is_gitignored(benchmark::State& state) {
    // Compiled before the timed loop, so only matching is measured here; BM_compile_typical_rules
    // times the compiling.
    const auto rules = typical_rules();
    std::vector<std::string> names;
    const char* stems[] = {"main", "widget", "README", "folder_cache", "Makefile", "notes"};
    const char* extensions[] = {".cpp", ".h", ".o", ".md", ".log", "", ".tmp", ".txt"};
    for (int i = 0; names.size() < 10000; ++i) {
        // The number makes each name unique: i = 0 gives "main0.cpp", i = 8 gives "README8.cpp".
        // Three of the eight endings (.o, .log, .tmp) match a rule, so 3,750 of the 10,000 names
        // do.
        names.push_back(std::string(stems[i % 6]) + std::to_string(i) + extensions[i % 8]);
    }
    std::size_t hidden = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Every tenth item is flagged as a directory, so patterns ending in "/" get tested
            // against both kinds.
            const kvn::GitignoreItem item{AT_FDCWD, names[i].c_str(), i % 10 == 0};
            hidden += kvn::is_gitignored(rules, names[i], item);
        }
    }
    // Using the sum keeps the compiler from dropping the calls.
    benchmark::DoNotOptimize(hidden);
    // Counts names, not passes, so the reported rate is per item.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_is_gitignored)->Unit(benchmark::kMicrosecond);

void BM_compile_typical_rules(benchmark::State& state) {
    // The time includes building and freeing the rule vectors.
    for (auto _ : state) benchmark::DoNotOptimize(typical_rules());
}
BENCHMARK(BM_compile_typical_rules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
