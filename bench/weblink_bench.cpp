// A menu folder of 5,000 web links (each named by its file's stem, read for its address, its
// site icon found in the cache and judged for age) against the same folder of 5,000 plain
// files (listed and stat'ed).
//
//   weblink_bench [benchmark options]

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "weblink/link_file.h"
#include "weblink/site_icon_store.h"

namespace {

namespace fs = std::filesystem;

// Measures how much longer a folder of web links takes to go through than the same number of plain
// files. One temporary tree, built on first use and shared by both benchmarks, holds a link
// folder, a plain folder with the same texts and an icon cache filled beforehand. The link loop
// reads each address and looks up its icon, while the plain loop only lists and stats.
constexpr int bench_links = 5000;

struct BenchFolders {
    fs::path root;
    fs::path links;
    fs::path plain;

    BenchFolders() {
        char pattern[] = "/tmp/kvn-weblink-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        links = root / "links";
        plain = root / "plain";
        fs::create_directories(links);
        fs::create_directories(plain);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        const timespec now = kvn::timespec_now();
        for (int i = 0; i < bench_links; ++i) {
            // Hosts repeat after 500: link 1234 points at site234, so ten links share each host.
            const std::string site = "https://site" + std::to_string(i % 500) + ".example/page/" + std::to_string(i);
            const std::string text = "[InternetShortcut]\r\nURL=" + site + "\r\n";
            std::ofstream(links / ("Link " + std::to_string(i) + ".url"), std::ios::binary) << text;
            std::ofstream(plain / ("File " + std::to_string(i) + ".txt"), std::ios::binary) << text;
            // The first 500 links cover every host once. Their icons carry the setup's time, so
            // the age check meets newly written entries.
            if (i < 500) (void)kvn::write_site_icon_file(*kvn::site_icon_path(site), std::string(1150, 'i'), now);
        }
    }
    // The error code keeps a failed removal from throwing out of the destructor, which would end
    // the program.
    ~BenchFolders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// Built at the first call, which both benchmarks make before their timed loops, and removed at
// program exit.
BenchFolders& bench_folders() {
    static BenchFolders folders;
    return folders;
}

void BM_LinkFolder(benchmark::State& state) {
    const fs::path folder = bench_folders().links;
    for (auto _ : state) {
        std::size_t icons = 0;
        std::size_t name_bytes = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const auto url = kvn::read_web_link(entry.path());
            if (!url) continue;
            name_bytes += kvn::link_file_stem(entry.path()).size();
            const auto icon = kvn::site_icon_path(*url);
            if (icon && kvn::sync_icon_copy(*icon, std::nullopt) && !kvn::icon_is_stale(*icon)) ++icons;
        }
        // Keeps the compiler from dropping the counts, which nothing else reads.
        benchmark::DoNotOptimize(icons);
        benchmark::DoNotOptimize(name_bytes);
    }
    state.SetItemsProcessed(state.iterations() * bench_links);
}
BENCHMARK(BM_LinkFolder)->Unit(benchmark::kMillisecond);

void BM_PlainFolder(benchmark::State& state) {
    const fs::path folder = bench_folders().plain;
    for (auto _ : state) {
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            struct stat info {};
            if (::stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) ++files;
        }
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * bench_links);
}
BENCHMARK(BM_PlainFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
