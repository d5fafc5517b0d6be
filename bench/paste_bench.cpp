// Pasting files into a menu folder with the core's file operations, beside `cp -r` of the same
// source into the same place in the same run: a folder of 10,000 small files, and one file of
// 1 GiB (written with real data: a sparse file would let `cp` skip its holes). And 1,000 small
// files named one by one as the clipboard names them, through the program's own paste worker
// (its log lines written by the log's thread into a file, as in the program), beside one `cp`
// of the same 1,000 files.
//
//   paste_bench [benchmark options]
//
// The data lives under $KVN_BENCH_DIR (default: the temporary folder) and needs about 2.1 GiB
// free while the big-file pair runs; /dev/shm works where it is large enough.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_actions/paste.h"
#include "file_ops/file_ops.h"
#include "log/log.h"

namespace {

namespace fs = std::filesystem;

const fs::path& bench_root() {
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path* const root = [] {
        const char* chosen = std::getenv("KVN_BENCH_DIR");
        fs::path base = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
        std::string pattern = (base / "kvn-paste-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return new fs::path(pattern);
    }();
    return *root;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        fs::remove_all(bench_root(), ignored);
    }
} cleanup;

void write_bytes(const fs::path& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + 7) & 0xff);
    while (size > 0) {
        const std::size_t n = std::min(size, block.size());
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::abort();
        size -= n;
    }
    ::close(fd);
}

const fs::path& small_files() {
    static const fs::path source = [] {
        fs::path folder = bench_root() / "source-small" / "Dateien";
        fs::create_directories(folder);
        for (int i = 0; i < 10'000; ++i) write_bytes(folder / ("datei-" + std::to_string(i) + ".txt"), 200 + i % 3000);
        return folder;
    }();
    return source;
}

const fs::path& big_file() {
    static const fs::path source = [] {
        fs::path folder = bench_root() / "source-big";
        fs::create_directories(folder);
        write_bytes(folder / "gross.bin", std::size_t{1} << 30);
        return folder / "gross.bin";
    }();
    return source;
}

const std::vector<fs::path>& thousand_files() {
    static const std::vector<fs::path> paths = [] {
        fs::path folder = bench_root() / "source-thousand";
        fs::create_directories(folder);
        std::vector<fs::path> named;
        for (int i = 0; i < 1'000; ++i) {
            named.push_back(folder / ("datei-" + std::to_string(i) + ".txt"));
            write_bytes(named.back(), 200 + (i * 7) % 3000);
        }
        return named;
    }();
    return paths;
}

void start_bench_log() {
    static const bool started = [] {
        const int fd = ::open((bench_root() / "bench.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        return kvn::start_log_writer(
            kvn::main_log_queue(), "log",
            [fd](std::string_view batch) { [[maybe_unused]] auto n = ::write(fd, batch.data(), batch.size()); }, {});
    }();
    if (!started) std::abort();
}

template <class Source, class Paste>
void timed_pastes(benchmark::State& state, const Source& source, Paste paste) {
    const fs::path target = bench_root() / "target";
    for (auto _ : state) {
        fs::remove_all(target);
        fs::create_directories(target);
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        if (!paste(source, target)) {
            state.SkipWithError("paste failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove_all(target);
}

bool core_paste(const fs::path& source, const fs::path& target) {
    return kvn::transfer_entry(target, source, false, kvn::ConflictChoice::KeepBoth, true).sort ==
           kvn::TransferOutcome::Sort::Done;
}

bool cp_paste(const fs::path& source, const fs::path& target) {
    const std::string command = "cp -r '" + source.string() + "' '" + target.string() + "/'";
    return std::system(command.c_str()) == 0;
}

bool program_paste(const std::vector<fs::path>& files, const fs::path& target) {
    kvn::ClipboardFiles clipboard;
    clipboard.paths = files;
    std::size_t done = 0;
    kvn::copy_move_worker(
        kvn::paste_job_for(clipboard, target, [&done](kvn::PasteResult result) { done = result.done.size(); }));
    return done == files.size();
}

bool cp_files(const std::vector<fs::path>& files, const fs::path& target) {
    std::string command = "cp";
    for (const auto& file : files) command += " '" + file.string() + "'";
    command += " '" + target.string() + "/'";
    return std::system(command.c_str()) == 0;
}

void BM_paste_1000_files_program(benchmark::State& state) {
    start_bench_log();
    timed_pastes(state, thousand_files(), program_paste);
}
void BM_paste_1000_files_cp(benchmark::State& state) { timed_pastes(state, thousand_files(), cp_files); }
void BM_paste_10000_small_files_core(benchmark::State& state) { timed_pastes(state, small_files(), core_paste); }
void BM_paste_10000_small_files_cp(benchmark::State& state) { timed_pastes(state, small_files(), cp_paste); }
void BM_paste_1GiB_file_core(benchmark::State& state) { timed_pastes(state, big_file(), core_paste); }
void BM_paste_1GiB_file_cp(benchmark::State& state) { timed_pastes(state, big_file(), cp_paste); }

BENCHMARK(BM_paste_1000_files_program)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_paste_1000_files_cp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_paste_10000_small_files_core)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_paste_10000_small_files_cp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_paste_1GiB_file_core)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_paste_1GiB_file_cp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
