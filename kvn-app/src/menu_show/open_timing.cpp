/*
 * Measures one menu opening from its trigger to the first drawn frame and does the work that
 * follows a frame. A record starts with the trigger and show times, collects marks while the menu
 * opens, and becomes one log line once the frame is drawn. The frame handler sets the
 * second-to-last mark and posts the after-frame step, which sets the last one, writes the line,
 * reports the sub-menu and search traces and starts a waiting fade-in. Both work on the shared
 * show state.
 */
#include "menu_show/open_timing.h"

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <string_view>

#include "log/log.h"
#include "menu_fade/fade.h"
#include "levels/levels.h"
#include "menu_show/showing.h"

namespace kvn {

namespace {

// Indexed by the open_mark constants, so the order here must match theirs.
constexpr std::array<std::string_view, open_mark::count> open_timing_names = {
    "Ordner", "Hinweise", "Vorbereiten", "Anzeigen", "Fenster", "Fokus", "bis Zeichnen", "Zeichnen"};

// Gives zero rather than a negative duration when the two instants are out of order.
Duration open_timing_since(Instant from, Instant to) {
    return to > from ? std::chrono::duration_cast<Duration>(to - from) : Duration{0};
}

}  // namespace

OpenTiming new_open_timing(Instant requested, Instant started, std::chrono::system_clock::time_point wall_now) {
    OpenTiming timing;
    timing.requested = requested;
    timing.started = started;
    // The wall time of the trigger is counted back from wall_now by the steady-clock wait: a
    // trigger 40 ms before the start gives wall_now minus 40 ms. A wait reaching back past the
    // epoch gives the epoch.
    const auto waited = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        open_timing_since(requested, started));
    timing.requested_wall = wall_now.time_since_epoch() > waited ? wall_now - waited
                                                                 : std::chrono::system_clock::time_point{};
    timing.before = take_resource_sample();
    return timing;
}

StageList open_timing_steps(const OpenTiming& timing) {
    StageList steps;
    steps.emplace_back("Warten", open_timing_since(timing.requested, timing.started));
    Instant previous = timing.started;
    for (std::size_t k = 0; k < open_mark::count; ++k) {
        // A mark that was never reached gets no step, and its time falls to the next one reached:
        // with marks at 5 ms and 12 ms and an unset one between, the steps are 5 ms and 7 ms.
        if (!timing.marks[k]) continue;
        steps.emplace_back(std::string(open_timing_names[k]), open_timing_since(previous, *timing.marks[k]));
        previous = *timing.marks[k];
    }
    return steps;
}

std::string open_timing_line(const OpenTiming& timing, std::chrono::system_clock::time_point wall_now,
                             const std::optional<ResourceSample>& after) {
    const StageList steps = open_timing_steps(timing);
    const Duration total = step_total(steps);
    // The system slept when the wall clock ran on further than the steps account for.
    const auto accounted = timing.requested_wall + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                       total + std::chrono::seconds(1));
    const bool slept = wall_now > accounted;
    return detailed_step_line(slept ? "Hotkey bis erster Frame (Ruhezustand dazwischen, nicht gewertet)"
                                    : "Hotkey bis erster Frame",
                              steps, duration_between(timing.before, after));
}

void Showing::note_menu_frame() {
    window_colour_again();
    auto& show = show_;
    // Frames before the focus mark do not end the opening, and since a mark is set once, later
    // frames do not move it.
    if (show.open_timing && show.open_timing->marks[open_mark::focus]) show.open_timing->mark(open_mark::until_drawn);
    if (show.waiting_for_first_frame) {
        show.waiting_for_first_frame = false;
        show.first_frame_drawn = true;
    }
    // Ordinary frames with nothing to report post no event.
    if (!show.open_timing && !show.first_frame_drawn && !current_trace(StepKind::submenu) &&
        !current_trace(StepKind::search))
        return;
    // After the frame: the window draws it once this event is handled.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, &levels_.post_target(), [this] { log_open_timing(); });
}

void Showing::log_open_timing() {
    const Instant t0 = std::chrono::steady_clock::now();
    auto& show = show_;
    if (show.open_timing && show.open_timing->marks[open_mark::until_drawn]) {
        // Taken out of the shared state before logging, so that a later frame cannot log the same
        // opening again.
        OpenTiming timing = std::move(*show.open_timing);
        show.open_timing.reset();
        timing.mark(open_mark::drawn);
        log_line("{}", open_timing_line(timing, std::chrono::system_clock::now(), take_resource_sample()));
    }
    report_trace(StepKind::submenu);
    report_trace(StepKind::search);
    if (show.first_frame_drawn) {
        show.first_frame_drawn = false;
        // Only a show that made the window transparent waits for the frame.
        if (fade_.waits_for_first_frame()) fade_.finish_show_fade();
    }
    const Duration d = open_timing_since(t0, std::chrono::steady_clock::now());
    if (d >= std::chrono::milliseconds(16)) {
        log_line("[langsam] Nach dem Bild {} ms (Glasflächen 0.0, 0 neu gezeigt, Fensterregion 0.0, Rest {})",
                 ms_text(d), ms_text(d));
    }
}

}  // namespace kvn
