/*
 * Times the start-up and certain window operations and turns the results into log lines. Start-up
 * stages gather in a value that the caller carries along until the event loop logs it. An
 * operation lives in a slot of its kind: start_trace fills the slot, mark_trace sets its marks in
 * order, and report_trace empties it once the second-last mark is set. report_line then gives a
 * slow run its own detailed line and adds a fast one to a running summary. The slots belong to the
 * thread, so the start, marks and report of one operation have to happen on the same thread.
 */
#include "log/timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>

#include "lib/unique_fd.h"
#include "log/log.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

// The last two names of a kind have to be the two drawing steps, because until_drawn_step and
// drawn_step count back from the end of the list. A list may hold at most max_steps names, the
// size of StepRecord::marks.
constexpr std::string_view search_steps[] = {"Schließen", "Suche", "Spalten", "Fenster", "bis Zeichnen", "Zeichnen"};
constexpr std::string_view preview_steps[] = {"Anlegen", "Vorbereiten", "Fenster", "Lesen",
                                              "Karte",   "bis Zeichnen", "Zeichnen"};
constexpr std::string_view settings_steps[] = {"Anlegen", "Füllen", "Bühne", "Fenster", "bis Zeichnen", "Zeichnen"};
constexpr std::string_view submenu_steps[] = {"Spalte", "Ordner", "Zeilen", "Fenster", "bis Zeichnen", "Zeichnen"};
constexpr std::string_view idle_repaint_steps[] = {"Ruhe",   "Dekodieren",   "Übergeben",
                                                   "Setzen", "bis Zeichnen", "Zeichnen"};

// Indexed by the numeric value of StepKind, so the rows have to follow the enum's order: row 0 is
// search, row 4 is idle_repaint.
const StepKindInfo kind_infos[] = {
    {"Erster Suchbuchstabe bis Bild", "Erste Suchbuchstaben", search_steps},
    {"Vorschau bis Bild", "Vorschauen", preview_steps},
    {"Einstellungen offen", "Einstellungen", settings_steps},
    {"Untermenü bis Bild", "Untermenüs", submenu_steps},
    {"Bild nach Ruhe", "Bilder nach Ruhe", idle_repaint_steps},
};

constexpr std::size_t kind_count = std::size(kind_infos);

// Callers may pass their own instants, so `to` can lie before `from`; that gives 0, not a negative
// duration.
Duration since(Instant from, Instant to) {
    return to > from ? std::chrono::duration_cast<Duration>(to - from) : Duration{0};
}

// The plain unsigned difference would wrap to a huge number: 5 after 7 gives 0 here.
std::uint64_t minus_or_zero(std::uint64_t after, std::uint64_t before) {
    return after > before ? after - before : 0;
}

// The resident size from /proc/self/statm (its second field, in pages). The file stays open:
// an opening's timing reads it before the window maps, and opening it costs more than the read.
std::optional<std::uint64_t> resident_bytes() {
    // Opened once, on the first call. If that fails, `kept` stays empty for the life of the
    // process and each later call tries a descriptor of its own.
    static const UniqueFd kept(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC));
    UniqueFd opened;
    if (!kept) opened.reset(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC));
    const int fd = kept ? kept.get() : opened.get();
    if (fd < 0) return std::nullopt;
    char text[128];
    ssize_t n;
    do {
        // Reading at offset 0 gives fresh figures from the kept descriptor without moving its file
        // position, so calls on several threads don't disturb each other. One byte of the buffer
        // stays free for the terminator.
        n = ::pread(fd, text, sizeof text - 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    text[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    // 25,000 resident pages of 4,096 bytes give 102,400,000 bytes.
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(page);
}

std::string stages_text(const StageList& stages) {
    std::string out;
    for (const auto& [name, duration] : stages) {
        if (!out.empty()) out += ", ";
        out += name;
        out += ' ';
        out += ms_text(duration);
    }
    return out;
}

}  // namespace

// --- the start ---

StartStages new_start_stages(Instant now) {
    // Both instants start out equal, so the first stage is measured from the start itself.
    return StartStages{{}, now, now};
}

void mark_start_stage(StartStages& stages, std::string_view name, Instant now) {
    stages.stages.emplace_back(std::string(name), since(stages.last_mark, now));
    stages.last_mark = now;
}

// Marking the waiting stage first brings the last mark up to `now`, so the stages in brackets add
// up to the total, apart from rounding, as long as no instant went back.
std::string start_report_line(StartStages& stages, Instant now) {
    mark_start_stage(stages, start_stage::waiting, now);
    return fmt::format("[start] bis Ereignisschleife: {} ms ({})", ms_text(since(stages.start, now)),
                       stages_text(stages.stages));
}

void log_start_timing(StartStages stages, Instant now) {
    log_line("{}", start_report_line(stages, now));
}

// The closure is mutable so that it can move its stages out. The default `now` of log_start_timing
// is evaluated when the closure runs, so the waiting stage includes the time spent in the event
// queue.
void hand_over_start_stages(bool log_timing, StartStages stages) {
    if (!log_timing) return;
    post_timed_to_main_thread([stages = std::move(stages)]() mutable { log_start_timing(std::move(stages)); });
}

// --- operations until drawn ---

const StepKindInfo& step_kind_info(StepKind kind) {
    return kind_infos[static_cast<std::size_t>(kind)];
}

// The CPU time is that of the calling thread, while page faults and resident size cover the whole
// process: work on other threads shows in those but not in the CPU time. An unreadable resident
// size leaves just that field empty.
std::optional<ResourceSample> take_resource_sample() {
    struct timespec cpu {};
    struct rusage usage {};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) != 0 || ::getrusage(RUSAGE_SELF, &usage) != 0) {
        return std::nullopt;
    }
    ResourceSample sample;
    sample.cpu = std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
    sample.minor_faults = static_cast<std::uint64_t>(usage.ru_minflt < 0 ? 0 : usage.ru_minflt);
    sample.major_faults = static_cast<std::uint64_t>(usage.ru_majflt < 0 ? 0 : usage.ru_majflt);
    sample.working_set_bytes = resident_bytes();
    return sample;
}

// The first mark of a step wins, and a step can't be marked ahead of its predecessor: with mark 0
// unset, mark(1) does nothing. The marks reached therefore form an unbroken run from step 0.
void StepRecord::mark(std::size_t k, Instant now) {
    if (k >= step_count() || marks[k]) return;
    if (k > 0 && !marks[k - 1]) return;
    marks[k] = now;
}

// Marks 3, 5 and 9 ms after the start give entries of 3, 2 and 4 ms.
StageList step_list(const StepRecord& record) {
    StageList list;
    const auto names = step_kind_info(record.kind).steps;
    Instant previous = record.start;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!record.marks[k]) continue;
        list.emplace_back(std::string(names[k]), since(previous, *record.marks[k]));
        previous = *record.marks[k];
    }
    return list;
}

Duration step_total(const StageList& steps) {
    Duration total{0};
    for (const auto& step : steps) total += step.second;
    return total;
}

Duration step_total(const StepRecord& record) {
    return step_total(step_list(record));
}

// 1,234,567 ns become "1.2".
std::string ms_text(Duration d) {
    return fmt::format("{:.1f}", static_cast<double>(d.count()) / 1e6);
}

std::string step_list_text(const StageList& steps) {
    return stages_text(steps);
}

// The disk faults are nested in the page-fault part and never appear without it. A counter that
// fell between the samples shows as 0. A working set of 52,428,800 bytes reads "50.0 MB".
std::string duration_between(const std::optional<ResourceSample>& before,
                             const std::optional<ResourceSample>& after) {
    if (!before || !after) return {};
    std::string out = fmt::format("; CPU {} ms", ms_text(after->cpu > before->cpu ? after->cpu - before->cpu : Duration{0}));
    if (before->minor_faults && after->minor_faults) {
        out += fmt::format(", Seitenfehler {}", minus_or_zero(*after->minor_faults, *before->minor_faults));
        if (before->major_faults && after->major_faults) {
            out += fmt::format(" ({} von Platte)", minus_or_zero(*after->major_faults, *before->major_faults));
        }
    }
    if (before->working_set_bytes) {
        out += fmt::format(", Arbeitssatz vorher {:.1f} MB", static_cast<double>(*before->working_set_bytes) / 1'048'576.0);
    }
    return out;
}

// The suffix follows the last step inside the brackets, so it brings its own "; " or is empty.
std::string detailed_step_line(std::string_view label, const StageList& steps, std::string_view suffix) {
    return fmt::format("[timing] {}: {} ms ({}{})", label, ms_text(step_total(steps)), stages_text(steps), suffix);
}

std::string summary_step_line(std::string_view label, Duration average, std::uint32_t count, Duration longest) {
    return fmt::format("[timing] {} unter 16 ms: {} ms im Schnitt (Anzahl {}, längstes {})", label,
                       ms_text(average), count, ms_text(longest));
}

std::optional<std::string> report_line(StepRecord& record, TraceSummary& summary, Instant now,
                                       const std::optional<ResourceSample>& after) {
    if (!record.marks[record.until_drawn_step()]) return std::nullopt;
    // Set directly, not through mark(): the test above has already made sure that the preceding
    // mark is there.
    if (!record.marks[record.drawn_step()]) record.marks[record.drawn_step()] = now;
    const StepKindInfo& info = step_kind_info(record.kind);
    const StageList steps = step_list(record);
    const Duration total = step_total(steps);
    // A run of exactly 16,000,000 ns gets the detailed line and leaves the summary untouched; one
    // of 15,999,999 ns is counted below.
    if (total >= slow_step_limit) {
        return detailed_step_line(info.label, steps, duration_between(record.before, after));
    }
    ++summary.count;
    summary.sum += total;
    if (total > summary.longest) summary.longest = total;
    if (summary.count < runs_per_summary) return std::nullopt;
    // The average has to be taken before the reset below: 50 runs with a sum of 400 ms give 8.0
    // ms. The next fast run then opens a new batch with count 1.
    std::string line = summary_step_line(info.summary_label, summary.sum / summary.count, summary.count, summary.longest);
    summary = TraceSummary{};
    return line;
}

// --- the UI thread's traces ---

namespace {

// Both arrays are indexed by StepKind. The summaries outlive the single traces, since fast runs
// add up across many operations.
struct TraceSlots {
    std::array<std::optional<StepRecord>, kind_count> traces;
    std::array<TraceSummary, kind_count> summaries;
};

// One set per thread, so no lock is needed; a trace started on one thread can't be seen from
// another.
TraceSlots& trace_slots() {
    thread_local TraceSlots slots;
    return slots;
}

}  // namespace

// An unfinished trace of the same kind is overwritten without a report. The sample is taken after
// `start` was fixed, so its cost counts towards the first step.
void start_trace(StepKind kind, Instant start) {
    auto& slot = trace_slots().traces[static_cast<std::size_t>(kind)];
    slot.emplace(kind, start);
    slot->before = take_resource_sample();
}

// Without a trace of this kind the call does nothing, so callers need not know whether one is
// running.
void mark_trace(StepKind kind, std::size_t k, Instant now) {
    auto& slot = trace_slots().traces[static_cast<std::size_t>(kind)];
    if (slot) slot->mark(k, now);
}

void drop_trace(StepKind kind) {
    trace_slots().traces[static_cast<std::size_t>(kind)].reset();
}

void report_trace(StepKind kind) {
    TraceSlots& slots = trace_slots();
    auto& slot = slots.traces[static_cast<std::size_t>(kind)];
    // A trace that hasn't got this far stays in its slot, so a later call can still report it.
    if (!slot || !slot->marks[slot->until_drawn_step()]) return;
    // The slot is emptied before the report, so a second call for the same drawing finds nothing
    // and doesn't count the run twice.
    StepRecord record = *slot;
    slot.reset();
    const auto after = take_resource_sample();
    // The clock is read after the second sample, so the cost of that sample falls into the last
    // step when it is still unmarked.
    if (auto line = report_line(record, slots.summaries[static_cast<std::size_t>(kind)],
                                std::chrono::steady_clock::now(), after)) {
        log_line("{}", *line);
    }
}

// Each call does nothing unless its own kind is ready, so both can be made after any drawing.
void report_preview_traces() {
    report_trace(StepKind::preview);
    report_trace(StepKind::idle_repaint);
}

void report_settings_trace() {
    report_trace(StepKind::settings);
}

// The pointer leads into this thread's slot and holds until the kind's trace is started anew,
// dropped or reported.
const StepRecord* current_trace(StepKind kind) {
    const auto& slot = trace_slots().traces[static_cast<std::size_t>(kind)];
    return slot ? &*slot : nullptr;
}

}  // namespace kvn
