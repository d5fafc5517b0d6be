#include "read/parallel_read.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "io/idle_io.h"
#include "lib/thread.h"
#include "lib/thread_budget.h"
#include "read/step_marker.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

constexpr std::size_t read_thread_cap = 8;       // threads on one read, the reading thread included
constexpr std::size_t read_batch_size = 64;      // items handed to the queue at once
constexpr std::size_t read_backlog_limit = 512;  // beyond it the reading thread works items off
constexpr std::size_t stream_buffer_size = 64 * 1024;
// How long an idle helper polls for the next batch before it sleeps: waking a sleeping
// thread costs more than the gap between two batches usually lasts.
constexpr auto read_help_poll = std::chrono::microseconds(50);

struct QueuedItem {
    std::size_t index = 0;  // position in the stream, failed items counted
    std::string_view name;
    unsigned char type_hint = 0;
};

// The items the reading thread hands to its "read-help" threads.
struct ReadQueue {
    std::mutex mutex;
    std::deque<QueuedItem> items;
    bool done = false;  // the stream has ended: nothing more will come
    std::condition_variable items_ready;
    // Mirrors of the queue's length and `done`, for polling without the lock.
    std::atomic<std::size_t> length{0};
    std::atomic<bool> ended{false};
};

struct ScanRecord {
    std::size_t index;
    EntryScan scan;
};

// What a "read-help" thread gets of the read it helps.
struct ReadHelpContext {
    std::shared_ptr<StepBoard> board;  // the reading thread's, or none
    bool idle_io = false;
    const fs::path* folder = nullptr;
    ReadQueue* queue = nullptr;
    const ReadingContext* reading = nullptr;
    int dir_fd = -1;
    std::size_t room = 0;  // records to make room for up front
};

steady_clock::time_point later_by(steady_clock::time_point from, std::chrono::nanoseconds step) {
    if (step <= std::chrono::nanoseconds::zero()) return from;
    if (step > steady_clock::time_point::max() - from) return steady_clock::time_point::max();
    return from + std::chrono::duration_cast<steady_clock::duration>(step);
}

void decide_item(const ReadingContext& context, int dir_fd, const QueuedItem& item,
                 std::vector<ScanRecord>& results) {
    EntryScan scan = entry_details(context, DirItem{dir_fd, item.name, item.type_hint});
    if (!std::holds_alternative<std::monostate>(scan)) results.push_back(ScanRecord{item.index, std::move(scan)});
}

// Under the queue's lock.
QueuedItem pop_front_item(ReadQueue& queue) {
    const QueuedItem item = queue.items.front();
    queue.items.pop_front();
    queue.length.store(queue.items.size(), std::memory_order_relaxed);
    return item;
}

// Takes one item and decides it; waits while the queue is empty and the stream goes on.
// False once the queue is empty and done.
bool next_read_help_item(ReadQueue& queue, const ReadingContext& context, int dir_fd,
                         std::vector<ScanRecord>& results) {
    if (queue.length.load(std::memory_order_relaxed) == 0 && !queue.ended.load(std::memory_order_relaxed)) {
        const auto until = steady_clock::now() + read_help_poll;
        do {
            std::this_thread::yield();
        } while (queue.length.load(std::memory_order_relaxed) == 0 && !queue.ended.load(std::memory_order_relaxed) &&
                 steady_clock::now() < until);
    }
    std::unique_lock lock(queue.mutex);
    queue.items_ready.wait(lock, [&queue] { return !queue.items.empty() || queue.done; });
    if (queue.items.empty()) return false;
    const QueuedItem item = pop_front_item(queue);
    lock.unlock();
    decide_item(context, dir_fd, item, results);
    return true;
}

void read_help_thread(const ReadHelpContext& help, std::vector<ScanRecord>& results) {
    IdleIoScope idle(help.idle_io);
    HelperStepMarker marker(help.board, *help.folder);
    results.reserve(help.room);
    while (next_read_help_item(*help.queue, *help.reading, help.dir_fd, results)) {
    }
}

struct StartedHelper {
    std::thread thread;
    std::vector<ScanRecord>* results;
};

// Starts up to `number` "read-help" threads; one that the system refuses is left out.
std::vector<StartedHelper> read_help_spawn(const ReadHelpContext& help, std::size_t number,
                                           std::vector<std::vector<ScanRecord>>& results, const ScanTuning& tuning) {
    std::vector<StartedHelper> started;
    started.reserve(number);
    for (std::size_t i = 0; i < number; ++i) {
        std::vector<ScanRecord>* out = &results[i];
        std::function<void()> body = [&help, out] { read_help_thread(help, *out); };
        std::optional<std::thread> thread = tuning.start_thread ? tuning.start_thread("read-help", std::move(body))
                                                                : start_named_thread("read-help", std::move(body));
        if (thread) started.push_back(StartedHelper{std::move(*thread), out});
    }
    return started;
}

// Appends the records of every thread to `out` in stream order. Each thread took its items
// from the front of one queue, so each run is in stream order already.
void merge_runs(std::vector<std::vector<ScanRecord>*> runs, std::vector<EntryScan>& out) {
    std::size_t total = 0;
    for (const auto* run : runs) total += run->size();
    out.reserve(out.size() + total);
    std::vector<std::pair<ScanRecord*, ScanRecord*>> heads;
    for (auto* run : runs) {
        const auto by_index = [](const ScanRecord& a, const ScanRecord& b) { return a.index < b.index; };
        if (!std::is_sorted(run->begin(), run->end(), by_index)) std::sort(run->begin(), run->end(), by_index);
        if (!run->empty()) heads.emplace_back(run->data(), run->data() + run->size());
    }
    while (!heads.empty()) {
        std::size_t best = 0;
        for (std::size_t h = 1; h < heads.size(); ++h) {
            if (heads[h].first->index < heads[best].first->index) best = h;
        }
        auto& [next, end] = heads[best];
        out.push_back(std::move(next->scan));
        if (++next == end) heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

// The rest of the stream, shared with up to budget - 1 helpers. `index` is the position of
// the next stream item; the scans before it are in `out` already.
void read_with_help(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning,
                    std::size_t budget, std::size_t index, DirectoryScan& out) {
    stream.keep_names();
    const int dir_fd = stream.dir_fd();
    ReadQueue queue;
    ReadHelpContext help;
    help.board = current_step_board();
    help.idle_io = idle_io_thread();
    help.folder = context.parent.get();
    help.queue = &queue;
    help.reading = &context;
    help.dir_fd = dir_fd;
    const std::size_t expected = stream.size_hint();
    help.room = expected > index ? (expected - index) / budget + read_batch_size : 0;

    std::vector<std::vector<ScanRecord>> helper_results(budget - 1);
    std::vector<StartedHelper> helpers = read_help_spawn(help, budget - 1, helper_results, tuning);
    out.helpers = helpers.size();

    std::vector<ScanRecord> own;
    own.reserve(help.room);
    std::vector<QueuedItem> batch;
    batch.reserve(read_batch_size);
    StreamItem item;
    bool ended = false;
    while (!ended) {
        batch.clear();
        while (batch.size() < read_batch_size) {
            if (!stream.next(item)) {
                ended = true;
                break;
            }
            if (!item.failed) batch.push_back(QueuedItem{index, item.name, item.type_hint});
            ++index;
        }
        if (batch.empty()) continue;
        std::size_t length = 0;
        {
            std::lock_guard lock(queue.mutex);
            queue.items.insert(queue.items.end(), batch.begin(), batch.end());
            length = queue.items.size();
            queue.length.store(length, std::memory_order_relaxed);
        }
        queue.items_ready.notify_all();
        // The stream outruns the helpers: work some off here, so that the queue stays short.
        for (std::size_t n = length > read_backlog_limit ? length - read_backlog_limit : 0; n > 0; --n) {
            QueuedItem taken;
            {
                std::lock_guard lock(queue.mutex);
                if (queue.items.empty()) break;
                taken = pop_front_item(queue);
            }
            decide_item(context, dir_fd, taken, own);
        }
    }
    {
        std::lock_guard lock(queue.mutex);
        queue.done = true;
        queue.ended.store(true, std::memory_order_relaxed);
    }
    queue.items_ready.notify_all();
    while (next_read_help_item(queue, context, dir_fd, own)) {
    }

    std::vector<std::vector<ScanRecord>*> runs{&own};
    for (auto& helper : helpers) {
        helper.thread.join();
        runs.push_back(helper.results);
    }
    merge_runs(std::move(runs), out.scans);
}

}  // namespace

DirectoryStream::DirectoryStream(int dir_fd) : fd_(dir_fd) {}

std::size_t DirectoryStream::size_hint() const {
    // A directory's size grows with its names, by about 32 bytes a name on the usual file
    // systems.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size <= 0) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(st.st_size) / 32, 1u << 20);
}

bool DirectoryStream::next(StreamItem& item) {
    for (;;) {
        if (pos_ >= size_) {
            if (ended_) return false;
            if (keep_ && buffer_) kept_.push_back(std::move(buffer_));
            if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(stream_buffer_size);
            const ssize_t n = ::getdents64(fd_, buffer_.get(), stream_buffer_size);
            if (n <= 0) {
                ended_ = true;
                size_ = pos_ = 0;
                if (n == 0) return false;
                item = StreamItem{{}, DT_UNKNOWN, true};
                return true;
            }
            size_ = n;
            pos_ = 0;
        }
        const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.get() + pos_);
        pos_ += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        item = StreamItem{std::string_view(name), d->d_type, false};
        return true;
    }
}

DirectoryScan scan_items(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning) {
    DirectoryScan out;
    out.scans.reserve(stream.size_hint());
    const int dir_fd = stream.dir_fd();
    std::size_t index = 0;
    steady_clock::time_point deadline = later_by(steady_clock::now(), tuning.slice);
    StreamItem item;
    for (;;) {
        if (!stream.next(item)) return out;  // read alone to the end: already in order
        if (item.failed) {
            ++index;
            continue;
        }
        EntryScan scan = entry_details(context, DirItem{dir_fd, item.name, item.type_hint});
        if (!std::holds_alternative<std::monostate>(scan)) out.scans.push_back(std::move(scan));
        ++index;
        if (steady_clock::now() < deadline) continue;
        const std::size_t budget =
            std::clamp<std::size_t>(tuning.budget ? tuning.budget() : helper_thread_budget(), 1, read_thread_cap);
        if (budget > 1) {
            read_with_help(stream, context, tuning, budget, index, out);
            return out;
        }
        // Asked again a slice later: the pool's load may have dropped by then.
        deadline = later_by(deadline, tuning.slice);
    }
}

std::vector<EntryScan> scan_directory(int dir_fd, const ReadingContext& context, const ScanTuning& tuning) {
    DirectoryStream stream(dir_fd);
    return scan_items(stream, context, tuning).scans;
}

}  // namespace kvn
