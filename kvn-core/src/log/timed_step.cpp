/*
 * Times steps and keeps, per call site, the count and longest duration of the slow ones.
 * open_timed_step starts the clock, and the destructor of TimedStep stops it and passes a run that
 * reaches slow_step_limit to a mutex-guarded table, which slow_step_of reads. Only the outermost
 * step on a thread is timed.
 */
#include "log/timed_step.h"

#include <time.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "lib/main_thread.h"
#include "log/log.h"

namespace kvn {

namespace {

// While set, a further step on this thread is inactive and its time counts towards the outer one.
thread_local bool step_running = false;

std::int64_t monotonic_ns() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::atomic<StepClock> step_clock{&monotonic_ns};

std::int64_t now_ns() {
    return step_clock.load(std::memory_order_relaxed)();
}

// Names are compared by content, as equal file names may lie at different addresses.
bool same_site(const CallSite& a, const CallSite& b) {
    return a.column() == b.column() && a.line() == b.line() && std::strcmp(a.file_name(), b.file_name()) == 0;
}

struct SlowEntry {
    std::chrono::nanoseconds longest{0};
    CallSite site;
    std::uint32_t count = 0;
};

// Found by a linear search: there are only as many entries as slow call sites.
struct SlowStepTable {
    std::mutex mutex;
    std::vector<SlowEntry> entries;
};

SlowStepTable& slow_step_table() {
    static auto* table = new SlowStepTable();  // steps may finish during static destruction
    return *table;
}

bool is_power_of_two(std::uint32_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

double ms(std::chrono::nanoseconds d) {
    return static_cast<double>(d.count()) / 1e6;
}

void record_slow_step(const CallSite& site, std::chrono::nanoseconds elapsed) {
    // Copied under the lock, so the log line is formatted after the mutex is released.
    SlowStep now;
    {
        SlowStepTable& table = slow_step_table();
        std::lock_guard lock(table.mutex);
        SlowEntry* entry = nullptr;
        for (SlowEntry& candidate : table.entries) {
            if (same_site(candidate.site, site)) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) entry = &table.entries.emplace_back(SlowEntry{std::chrono::nanoseconds{0}, site, 0});
        ++entry->count;
        if (elapsed >= entry->longest) entry->longest = elapsed;
        now = SlowStep{entry->longest, entry->count};
    }
    // Logs the 1st, 2nd, 4th, 8th time and so on: 100 slow runs give seven lines.
    if (is_power_of_two(now.count)) {
        log_line("[langsam] UI-Thread {}:{} {:.1f} ms ({}. Mal, längstens {:.1f} ms)", site.file_name(), site.line(),
                 ms(elapsed), now.count, ms(now.longest));
    }
}

}  // namespace

TimedStep open_timed_step(CallSite site) {
    if (step_running) return TimedStep();
    step_running = true;
    return TimedStep(site, now_ns());
}

TimedStep::TimedStep(TimedStep&& other) noexcept
    : site_(other.site_), start_ns_(other.start_ns_), active_(other.active_) {
    // Otherwise both destructors would clear the flag and record the step.
    other.active_ = false;
}

TimedStep::~TimedStep() {
    if (!active_) return;
    // The flag is per thread, so a step must end on the thread that opened it.
    step_running = false;
    const std::int64_t end = now_ns();
    // A clock replaced in mid-step can read earlier than the start; that counts as 0.
    const std::chrono::nanoseconds elapsed{end > start_ns_ ? end - start_ns_ : 0};
    if (elapsed < slow_step_limit) return;
    record_slow_step(site_, elapsed);
}

bool post_timed_to_main_thread(std::function<void()> task, CallSite site) {
    return post_to_main_thread([task = std::move(task), site] {
        // Opened inside the posted task, so time spent waiting to run is not measured.
        TimedStep step = open_timed_step(site);
        task();
    });
}

std::optional<SlowStep> slow_step_of(CallSite site) {
    SlowStepTable& table = slow_step_table();
    std::lock_guard lock(table.mutex);
    for (const SlowEntry& entry : table.entries) {
        if (same_site(entry.site, site)) return SlowStep{entry.longest, entry.count};
    }
    return std::nullopt;
}

void set_timed_step_clock(StepClock clock) {
    // Null restores the monotonic clock.
    step_clock.store(clock ? clock : &monotonic_ns, std::memory_order_relaxed);
}

}  // namespace kvn
