// The lenient reading of damaged settings files: its work budget bounds the worst case, and
// the salvage tests groups of entries instead of one entry at a time.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "state/places.h"
#include "config/salvage.h"
#include "config/toml_lenient.h"

namespace {

// About `bytes` of plain key lines.
std::string key_lines(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += "key_" + std::to_string(i) + " = \"some value here\"\n";
    return text;
}

// One broken line after `bytes` of good ones: removed without a walk back.
void BM_lenient_one_broken_line(benchmark::State& state) {
    const std::string text = key_lines(static_cast<std::size_t>(state.range(0))) + "broken line\nlast = 1\n";
    for (auto _ : state) benchmark::DoNotOptimize(kvn::parse_toml_lenient(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_lenient_one_broken_line)->Arg(4 << 10)->Arg(256 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// An array opened near the top and never closed: every removal needs a walk back, until the
// budget ends the attempt.
void BM_lenient_unclosed_array(benchmark::State& state) {
    const std::string text = "list = [\n" + key_lines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(kvn::parse_toml_lenient(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_lenient_unclosed_array)->Arg(4 << 10)->Arg(256 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// A position.toml with many menus, a few of them damaged.
void BM_salvage_places(benchmark::State& state) {
    std::string text = "[menus]\n";
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        text += "\"/menu/" + std::to_string(i) + "\" = { x = " + (i % 97 == 0 ? std::string("\"bad\"") : std::to_string(i)) +
                ", y = 1, from_bottom = false }\n";
    }
    for (std::int64_t i = 0; i < count; ++i) text += "folded_" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const kvn::LenientToml parsed = kvn::parse_toml_lenient(text);
    for (auto _ : state) {
        toml::table accepted;
        std::vector<std::string> problems;
        kvn::salvage_places_values(parsed.table, accepted, problems);
        benchmark::DoNotOptimize(problems);
    }
}
BENCHMARK(BM_salvage_places)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// A position.toml whose `menus` table holds N entries, `bad` of them (in the middle) with a
// text where a number belongs: the usual damage, which the salvage meets at every start and
// every places update.
kvn::LenientToml menus_table(std::int64_t count, bool bad) {
    std::string text = "x = 10\ny = 20\nfrom_bottom = false\n[menus]\n";
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string x = bad && i == count / 2 ? std::string("\"bad\"") : std::to_string(i);
        // Numbers of one width, so that the bad entry is in the middle of the key order too.
        text += fmt::format("\"/home/anna/menu/{:05}\" = {{ x = {}, y = 1, from_bottom = false }}\n", i, x);
    }
    return kvn::parse_toml_lenient(text);
}

void BM_salvage_one_bad_menu(benchmark::State& state) {
    const kvn::LenientToml parsed = menus_table(state.range(0), true);
    for (auto _ : state) {
        toml::table accepted;
        std::vector<std::string> problems;
        kvn::salvage_places_values(parsed.table, accepted, problems);
        benchmark::DoNotOptimize(problems);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_salvage_one_bad_menu)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// For scale: one read of the same table without the bad entry.
void BM_read_good_menus(benchmark::State& state) {
    const kvn::LenientToml parsed = menus_table(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(kvn::places_from_table(parsed.table));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_read_good_menus)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
