#pragma once
// The stage's one clock: monotonic milliseconds that the demonstration steps are stamped with
// and the markup animates by (the singleton `StageClock`), never the wall clock; and the timer
// of the two steps of a demonstration.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqml.h>

#include <cstdint>
#include <optional>

namespace kvn {

// Milliseconds of the monotonic clock.
std::int64_t stage_clock_ms();

class StageClock : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StageClock)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE double now_ms() const { return static_cast<double>(stage_clock_ms()); }
};

// Where a demonstration stands: the step that runs (1 or 2, 0 when none), when it started on
// the stage clock and how long it lasts (0 when no step runs), and whether it ran to its end.
struct DemoTimeline {
    std::int64_t start_ms = 0;
    std::int64_t duration_ms = 0;
    std::int32_t step = 0;
    bool done = false;

    bool operator==(const DemoTimeline&) const = default;
};

// How long a demonstration's step lasts.
class DemoSteps {
public:
    virtual ~DemoSteps() = default;
    // The step length for the coming step, asked at each step.
    virtual std::int64_t step_length_ms() const = 0;
};

// Plays a demonstration in two steps of the asked length each, the second 0.6 s after the
// first ended, on one single-shot timer that every new start or stop replaces.
class DemoClock : public QObject {
    Q_OBJECT

public:
    explicit DemoClock(const DemoSteps& steps, QObject* parent = nullptr);

    const DemoTimeline& timeline() const { return timeline_; }
    // Back to rest: no step, no end; the next step comes after `delay_ms` when it is set.
    void reset(std::optional<std::int64_t> start_after_ms);
    // Starts the first of the two steps now (the replay button, a hover that waited).
    void play();
    void stop();
    bool pending() const { return timer_.isActive(); }

    // Tests run the clock faster: every interval is multiplied by it.
    double interval_scale = 1.0;

Q_SIGNALS:
    // A step began or the demonstration ended or was reset.
    void timeline_changed();
    // A step began: the row demonstrations run again.
    void step_started(int step);

private:
    void play_step(int step);
    void schedule(std::int64_t interval_ms, int next_step);

    const DemoSteps& steps_;
    QTimer timer_;
    int next_step_ = 0;
    DemoTimeline timeline_;
};

}  // namespace kvn
