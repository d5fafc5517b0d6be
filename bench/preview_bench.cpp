// The preview's text side on generated files: the text reader (first MiB read, decoded,
// cut into display lines) and the Markdown reader on 1 MB and 100 MB files, and the whole
// text preview of a 10,000-line file. `compare_preview.sh` sets them beside
// `head -c 1M | iconv` on the same files, through the modes below.
//   preview_bench                          Google Benchmark over files made in the temporary folder
//   preview_bench --write FILE BYTES text|markdown
//   preview_bench --once text|markdown FILE

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "preview/markdown.h"
#include "preview/preview_text.h"

namespace fs = std::filesystem;

namespace {

// `text_line` picks with `% 16`, so this table must keep sixteen entries or that number must
// change with it.
const char* const words[] = {"Bericht", "Grüße", "naïve", "Übersicht", "data", "preview", "Köln", "line",
                             "Straße", "value", "€uro", "tab\tstop", "日本語", "quick", "brown", "fox"};

// Carries the generator's state in `seed`, so the same starting seed gives the same text. In
// Markdown one call can return several physical lines.
std::string text_line(unsigned& seed, bool markdown) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so picks use the upper half.
    const unsigned pick = seed >> 16;
    std::string line;
    if (markdown) {
        // Ten entries for `pick % 10`. The three empty ones give plain paragraph text; the last
        // brings its own table header, so the words land in the first body cell.
        static const char* const starts[] = {"# ", "## ", "- ", "  - [x] ", "1. ", "> ", "", "", "", "| a | b |\n|---|---|\n| "};
        line = starts[pick % 10];
    }
    // Gives 4 to 17 words. With pick 23 in Markdown: 4 + 9 = 13 words after the checked-item
    // start, and one newline, as 23 % 7 is 2.
    const unsigned count = 4 + pick % 14;
    for (unsigned k = 0; k < count; ++k) {
        seed = seed * 1103515245u + 12345u;
        // Bold markers are strewn in singly, not in pairs, so a line may hold an unclosed one.
        if (k) line += markdown && (seed >> 20) % 9 == 0 ? " **" : " ";
        line += words[(seed >> 16) % 16];
    }
    return line + (markdown && pick % 7 == 0 ? "\n\n" : "\n");
}

void write_input(const fs::path& path, std::size_t bytes, bool markdown) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block;
    // Fixed, so each run writes the same bytes and the 1 MB file equals the start of the 100 MB
    // file of its kind.
    unsigned seed = 38;
    std::size_t written = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < 65536) block += text_line(seed, markdown);
        // Trims the last block to the exact size, which may end the file inside a line or a
        // multi-byte character.
        const std::size_t take = std::min(block.size(), bytes - written);
        out.write(block.data(), static_cast<std::streamsize>(take));
        written += take;
    }
}

// What the preview does with a text file: read the head, decode it, make display lines.
std::size_t text_preview(const fs::path& path) {
    const auto head = kvn::read_preview_head(path);
    if (!head) return 0;
    // `substr(1)` drops the dot, so the path needs an extension: on an empty one it throws
    // `std::out_of_range`.
    const auto kind = kvn::preview_kind_of_extension(path.extension().string().substr(1),
                                                     std::string_view(head->bytes).substr(0, kvn::preview_kind_head_bytes));
    const auto text = kvn::decode_preview_text(head->bytes, head->cut);
    if (!text || kind != kvn::PreviewKind::Text) return 0;
    return kvn::preview_text_lines(*text, kvn::preview_plain_columns).size();
}

// Unlike `text_preview`, this doesn't look at the extension; it returns the number of blocks, or 0
// if reading or decoding gives nothing.
std::size_t markdown_preview(const fs::path& path) {
    const auto head = kvn::read_preview_head(path);
    if (!head) return 0;
    const auto text = kvn::decode_preview_text(head->bytes, head->cut);
    return text ? kvn::markdown_to_blocks(*text).size() : 0;
}

struct Inputs {
    fs::path folder;
    Inputs() {
        // The process id keeps parallel runs from sharing a folder, which the destructor removes.
        folder = fs::temp_directory_path() / ("kvn-preview-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        write_input(folder / "1mb.txt", 1000000, false);
        write_input(folder / "100mb.txt", 100000000, false);
        write_input(folder / "1mb.md", 1000000, true);
        write_input(folder / "100mb.md", 100000000, true);
        std::ofstream lines(folder / "lines.txt", std::ios::binary);
        unsigned seed = 7;
        for (int i = 0; i < 10000; ++i) lines << text_line(seed, false);
    }
    ~Inputs() {
        // The overload taking an error code reports failure without throwing, which would end the
        // program in a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Inputs& inputs() {
    // Built on the first call, so `--write` and `--once` never generate these files.
    static Inputs made;
    return made;
}

void BM_text_reader(benchmark::State& state, const char* name) {
    // Fetched before the loop, so making the files stays out of the measured time.
    const fs::path path = inputs().folder / name;
    for (auto _ : state) benchmark::DoNotOptimize(text_preview(path));
}

void BM_markdown_reader(benchmark::State& state, const char* name) {
    const fs::path path = inputs().folder / name;
    for (auto _ : state) benchmark::DoNotOptimize(markdown_preview(path));
}

BENCHMARK_CAPTURE(BM_text_reader, 1MB, "1mb.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_text_reader, 100MB, "100mb.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_markdown_reader, 1MB, "1mb.md")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_markdown_reader, 100MB, "100mb.md")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_text_reader, 10000_lines, "lines.txt")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Handled before Google Benchmark sees the arguments; a wrong argument count falls through to
    // the benchmarks.
    if (mode == "--write" && argc == 5) {
        write_input(argv[2], std::strtoull(argv[3], nullptr, 10), std::string_view(argv[4]) == "markdown");
        return 0;
    }
    if (mode == "--once" && argc == 4) {
        const std::size_t count =
            std::string_view(argv[2]) == "markdown" ? markdown_preview(argv[3]) : text_preview(argv[3]);
        std::printf("%zu\n", count);
        // A count of 0 becomes exit status 1, so a calling script can tell that nothing was
        // produced.
        return count ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
