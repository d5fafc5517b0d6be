#pragma once

// The guard every UI-thread entry point holds while it runs. A step of 16 ms or more is
// counted per call site, and the 1st, 2nd, 4th, 8th … slow run of a site is logged as a
// "[langsam]" line. Opening costs a thread-local flag test and a clock read; finishing a fast
// step takes no lock and allocates nothing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>

namespace kvn {

// Where a step was opened (or where the closure it runs was posted): fixed at build time.
using CallSite = std::source_location;

// A step from 16,000,000 ns on is slow.
inline constexpr std::chrono::nanoseconds slow_step_limit{16'000'000};

class TimedStep {
public:
    TimedStep() = default;  // inert
    TimedStep(TimedStep&& other) noexcept;
    TimedStep& operator=(TimedStep&&) = delete;
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;
    ~TimedStep();

    bool active() const { return active_; }

private:
    friend TimedStep open_timed_step(CallSite site);
    TimedStep(CallSite site, std::int64_t start_ns) : site_(site), start_ns_(start_ns), active_(true) {}

    CallSite site_{};
    std::int64_t start_ns_ = 0;
    bool active_ = false;
};

// Opens the step of an entry point. Inside a step already running on this thread the new one
// is inert, so only the outermost step is measured.
[[nodiscard]] TimedStep open_timed_step(CallSite site = CallSite::current());

// Posts `task` to the main thread wrapped in a step named after the posting place, so that a
// slow closure from a worker is logged under the place that posted it. Dropped (false) while
// no event loop runs.
bool post_timed_to_main_thread(std::function<void()> task, CallSite site = CallSite::current());

// What the table knows of one call site's slow runs.
struct SlowStep {
    std::chrono::nanoseconds longest{0};
    std::uint32_t count = 0;
};

// The slow runs recorded for `site` so far; nothing when it was never slow.
std::optional<SlowStep> slow_step_of(CallSite site);

// The monotonic clock the steps read, in nanoseconds. Tests put their own in place; null
// restores the real one.
using StepClock = std::int64_t (*)();
void set_timed_step_clock(StepClock clock);

}  // namespace kvn
