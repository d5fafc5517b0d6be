#pragma once

// Where the time goes at the moments users notice: the start until the event loop runs, and
// a few operations until their picture is drawn. The records behind the "[start]" and
// "[timing]" lines, and the lines' text.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

// --- the start ---

// The start's stages in the order the start-up marks them, and the one the first event-loop
// pass adds.
namespace start_stage {
inline constexpr std::string_view place = "Ort";
inline constexpr std::string_view path = "Pfad";
inline constexpr std::string_view settings = "Einstellungen";
inline constexpr std::string_view single_instance = "Einzelinstanz";
inline constexpr std::string_view log = "Protokoll";
inline constexpr std::string_view folders = "Ordner";
inline constexpr std::string_view cache = "Cache";
inline constexpr std::string_view backend = "Backend";
inline constexpr std::string_view update = "Update";
inline constexpr std::string_view tray = "Tray";
inline constexpr std::string_view windows = "Fenster";
inline constexpr std::string_view app = "App";
inline constexpr std::string_view keys = "Tasten";
inline constexpr std::string_view watching = "Überwachung";
inline constexpr std::string_view waiting = "Warten";
inline constexpr std::array<std::string_view, 14> in_order = {
    place, path, settings, single_instance, log, folders, cache, backend,
    update, tray, windows, app, keys, watching};
}  // namespace start_stage

using StageList = std::vector<std::pair<std::string, Duration>>;

// The start-stage timer, made when the start begins.
struct StartStages {
    StageList stages;
    Instant start;
    Instant last_mark;
};

StartStages new_start_stages(Instant now = std::chrono::steady_clock::now());

// Appends (name, now − last mark; 0 when the clock went back) and moves the last mark.
void mark_start_stage(StartStages& stages, std::string_view name,
                      Instant now = std::chrono::steady_clock::now());

// Adds "Warten" (the time since the last stage) and gives
// "[start] bis Ereignisschleife: <total> ms (<stages>)".
std::string start_report_line(StartStages& stages, Instant now);

// Writes the start report line; runs on the UI thread in the first event-loop pass.
void log_start_timing(StartStages stages, Instant now = std::chrono::steady_clock::now());

// With `log_timing` on, posts log_start_timing to the event loop, so the line is written once
// the loop runs; otherwise (or without an event loop) the stages are dropped.
void hand_over_start_stages(bool log_timing, StartStages stages);

// --- operations until drawn ---

enum class StepKind : std::uint8_t { search, preview, settings, submenu, idle_repaint };

struct StepKindInfo {
    std::string_view label;          // in a detailed line
    std::string_view summary_label;  // in the line that sums up fast runs
    std::span<const std::string_view> steps;
};
const StepKindInfo& step_kind_info(StepKind kind);

inline constexpr std::size_t max_steps = 7;

// The resource use of the UI thread at one moment.
struct ResourceSample {
    Duration cpu{0};
    std::optional<std::uint64_t> minor_faults;
    std::optional<std::uint64_t> major_faults;
    std::optional<std::uint64_t> working_set_bytes;
};

// Nothing when the thread's CPU clock or the process's resource use cannot be read.
std::optional<ResourceSample> take_resource_sample();

// One operation in progress: its start and one optional mark per step of its kind.
struct StepRecord {
    StepKind kind;
    Instant start;
    std::array<std::optional<Instant>, max_steps> marks{};
    std::optional<ResourceSample> before;

    StepRecord(StepKind kind, Instant start) : kind(kind), start(start) {}
    std::size_t step_count() const { return step_kind_info(kind).steps.size(); }
    // Sets mark k when it is unset and the mark before it (if any) is set.
    void mark(std::size_t k, Instant now = std::chrono::steady_clock::now());
    // "bis Zeichnen" and "Zeichnen": the last two steps of every kind.
    std::size_t until_drawn_step() const { return step_count() - 2; }
    std::size_t drawn_step() const { return step_count() - 1; }
};

template <StepKind K>
struct Steps : StepRecord {
    explicit Steps(Instant start = std::chrono::steady_clock::now()) : StepRecord(K, start) {}
};
using SearchSteps = Steps<StepKind::search>;
using PreviewSteps = Steps<StepKind::preview>;
using SettingsSteps = Steps<StepKind::settings>;
using SubmenuSteps = Steps<StepKind::submenu>;
using IdleRepaintSteps = Steps<StepKind::idle_repaint>;

// One entry per reached mark, in step order, each measured from the previous reached mark
// (from the start for the first); unreached marks give no entry.
StageList step_list(const StepRecord& record);
Duration step_total(const StageList& steps);
Duration step_total(const StepRecord& record);

// "Spalte 1.2, Ordner 5.0"
std::string step_list_text(const StageList& steps);
// Milliseconds with one decimal.
std::string ms_text(Duration d);

// "; CPU <ms> ms, Seitenfehler <n> (<n> von Platte), Arbeitssatz vorher <MB> MB", each part
// only when both samples (the before sample for the working set) know it; empty when either
// sample is missing.
std::string duration_between(const std::optional<ResourceSample>& before,
                             const std::optional<ResourceSample>& after);

// "[timing] <label>: <total> ms (<steps><suffix>)"
std::string detailed_step_line(std::string_view label, const StageList& steps, std::string_view suffix);
// "[timing] <label> unter 16 ms: <average> ms im Schnitt (Anzahl <count>, längstes <longest>)"
std::string summary_step_line(std::string_view label, Duration average, std::uint32_t count, Duration longest);

// The fast runs of one kind since its last summary line.
struct TraceSummary {
    std::uint32_t count = 0;
    Duration sum{0};
    Duration longest{0};
};

// How many fast runs one summary line covers.
inline constexpr std::uint32_t runs_per_summary = 50;

// The report of a drawn operation: marks "Zeichnen" when unset, then gives the detailed line
// for a run of 16 ms or more, or counts the run and gives the summary line at every 50th.
std::optional<std::string> report_line(StepRecord& record, TraceSummary& summary, Instant now,
                                       const std::optional<ResourceSample>& after);

// --- the UI thread's traces: at most one per kind, started by their owners ---

// Replaces the kind's trace with a fresh one that starts at `start` (with a resource sample).
void start_trace(StepKind kind, Instant start = std::chrono::steady_clock::now());
// Sets mark k of the kind's trace, by the rule of StepRecord::mark.
void mark_trace(StepKind kind, std::size_t k, Instant now = std::chrono::steady_clock::now());
// Forgets the kind's trace unreported (the operation was called off).
void drop_trace(StepKind kind);
// When the kind's trace has reached "bis Zeichnen": takes it and logs its report line.
void report_trace(StepKind kind);
// The preview window's report after drawing: the preview, then the picture after idling.
void report_preview_traces();
// The settings window's report after drawing.
void report_settings_trace();
// The kind's trace in progress, if any (for a window deciding whether to report).
const StepRecord* current_trace(StepKind kind);

}  // namespace kvn
