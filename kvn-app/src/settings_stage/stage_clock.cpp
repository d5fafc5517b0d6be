/*
 * Chains the demonstration on one timer: each step stamps the timeline, signals it and schedules
 * its successor, until the call for step 3 marks the end. Starting the timer again replaces a
 * pending step, so one run at most is under way. The provider behind `steps_` is held by reference
 * and asked at each step, so it must outlive the clock.
 */
#include "settings_stage/stage_clock.h"

#include <chrono>
#include <algorithm>

namespace kvn {

std::int64_t stage_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DemoClock::DemoClock(const DemoSteps& steps, QObject* parent) : QObject(parent), steps_(steps) {
    timer_.setSingleShot(true);
    // A coarse timer may fire a little early: a step would then start before its stamp says.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { play_step(next_step_); });
}

void DemoClock::schedule(std::int64_t interval_ms, int next_step) {
    next_step_ = next_step;
    // Only the wait is scaled; the timeline's duration stays unscaled. The cap of 2.0e9 keeps the
    // cast within int.
    const double scaled = std::max(0.0, static_cast<double>(interval_ms) * interval_scale);
    timer_.start(static_cast<int>(std::min(scaled, 2.0e9)));
}

void DemoClock::reset(std::optional<std::int64_t> start_after_ms) {
    timer_.stop();
    timeline_ = DemoTimeline{stage_clock_ms(), 0, 0, false};
    Q_EMIT timeline_changed();
    if (start_after_ms) schedule(*start_after_ms, 1);
}

void DemoClock::play() {
    play_step(1);
}

void DemoClock::stop() {
    // The timeline keeps its last step and nothing is signalled, unlike in reset.
    timer_.stop();
}

void DemoClock::play_step(int step) {
    if (step > 2) {
        timer_.stop();
        timeline_ = DemoTimeline{stage_clock_ms(), 0, 0, true};
        Q_EMIT timeline_changed();
        return;
    }
    const std::int64_t length = std::max<std::int64_t>(steps_.step_length_ms(), 0);
    timeline_ = DemoTimeline{stage_clock_ms(), length, step, false};
    Q_EMIT timeline_changed();
    Q_EMIT step_started(step);
    // With a length of 2400 the second step starts after 3000 ms, and the end follows 2400 ms
    // after that.
    schedule(step == 1 ? length + 600 : length, step + 1);
}

}  // namespace kvn
