// Throughput of log_line from several threads, with a writer that discards its batches
// (the disk is not what is measured here; the per-call cost on the caller's thread is).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "log/log.h"

namespace {

void start_discarding_writer() {
    static std::once_flag once;
    std::call_once(once, [] {
        static int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        kvn::start_log_writer(kvn::main_log_queue(), "log",
                              [](std::string_view batch) { [[maybe_unused]] auto n = ::write(null_fd, batch.data(), batch.size()); },
                              {});
    });
}

void BM_log_line(benchmark::State& state) {
    start_discarding_writer();
    int i = 0;
    for (auto _ : state) {
        kvn::log_line("Ordner nicht lesbar: {} ({})", "/home/anna/Menü/Projekte", ++i);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        auto& queue = kvn::main_log_queue();
        kvn::flush_log_queue(queue, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    }
}
BENCHMARK(BM_log_line)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
