/*
 * Checks how time marks become log text. A record holds a start time and one optional mark per
 * step; step_list turns marks into durations, and report_line either writes a detailed line or
 * adds the run to a TraceSummary. Start stages go another way: they are collected in a StartStages
 * and handed to the event loop, which logs them. Most tests pass times relative to t0 and so can
 * compare whole lines; those on the real clock check only the shape of the text or the state left
 * behind.
 */
#include "log/timing.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include "lib/main_thread.h"
#include "test_support.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

// A fixed start makes every expected duration plain arithmetic on the offsets given in the tests.
const Instant t0{std::chrono::seconds(1000)};

TEST(Timing, StepListFromReachedMarks) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, Duration>> marks;  // step index, time after start
        std::string text;
        Duration total;
    };
    // Each duration is the distance to the last reached mark before it: in "all", Ordner is 6.2 -
    // 1.2 = 5.0. When the clock goes back from 5 ms to 3 ms the second step counts 0, and the
    // total stays at 5 ms instead of falling to the last mark.
    const Case cases[] = {
        {"none reached", {}, "", 0ns},
        {"all", {{0, 1200us}, {1, 6200us}, {2, 6300us}, {3, 7000us}, {4, 8000us}, {5, 9000us}},
         "Spalte 1.2, Ordner 5.0, Zeilen 0.1, Fenster 0.7, bis Zeichnen 1.0, Zeichnen 1.0", 9000us},
        // An unreached step's time goes to the next reached one.
        {"only Fenster and Zeichnen", {{3, 4ms}, {5, 10ms}}, "Fenster 4.0, Zeichnen 6.0", 10ms},
        {"clock going back counts 0", {{0, 5ms}, {1, 3ms}}, "Spalte 5.0, Ordner 0.0", 5ms},
    };
    for (const Case& c : cases) {
        SubmenuSteps record(t0);
        // Written straight into the array, because mark() would refuse the gaps that some cases
        // need.
        for (auto [k, at] : c.marks) record.marks[k] = t0 + at;
        const StageList list = step_list(record);
        EXPECT_EQ(step_list_text(list), c.text) << c.what;
        EXPECT_EQ(step_total(record), c.total) << c.what;
    }
}

TEST(Timing, MarkNeedsThePreviousMarkAndKeepsTheFirstTime) {
    PreviewSteps record(t0);
    record.mark(1, t0 + 1ms);  // "Vorbereiten" before "Anlegen": ignored
    EXPECT_FALSE(record.marks[1]);
    record.mark(0, t0 + 2ms);
    // Step 0 already has a time, so this one is dropped; Vorbereiten is then 4 - 2 = 2.0 ms.
    record.mark(0, t0 + 3ms);
    record.mark(1, t0 + 4ms);
    record.mark(3, t0 + 5ms);  // "Lesen" without "Fenster": ignored, and so are the later ones
    record.mark(4, t0 + 6ms);
    EXPECT_EQ(record.marks[0], t0 + 2ms);
    EXPECT_EQ(record.marks[1], t0 + 4ms);
    EXPECT_FALSE(record.marks[3]);
    EXPECT_FALSE(record.marks[4]);
    EXPECT_EQ(step_list_text(step_list(record)), "Anlegen 2.0, Vorbereiten 2.0");
}

TEST(Timing, ResourceSuffix) {
    const ResourceSample full{12'340'000ns, 100, 3, 52'428'800};
    const ResourceSample later{25'000'000ns, 130, 5, 60'000'000};
    const ResourceSample cpu_only{12'340'000ns, std::nullopt, std::nullopt, 52'428'800};
    const ResourceSample cpu_only_later{10'000'000ns, std::nullopt, std::nullopt, std::nullopt};
    const ResourceSample minor_only{0ns, 10, std::nullopt, std::nullopt};
    const ResourceSample minor_only_later{1'000'000ns, 4, 9, std::nullopt};
    struct Case {
        std::optional<ResourceSample> before, after;
        const char* text;
    };
    // The first case traced: CPU 25.0 - 12.34 = 12.66, shown as 12.7; 130 - 100 = 30 faults and 5
    // - 3 = 2 from disk; 52428800 / 1048576 = 50.0 MB. The working set is the one from before, so
    // the 60000000 of the later sample does not appear.
    const Case cases[] = {
        {full, later, "; CPU 12.7 ms, Seitenfehler 30 (2 von Platte), Arbeitssatz vorher 50.0 MB"},
        {std::nullopt, later, ""},
        {full, std::nullopt, ""},
        // No fault counts: the CPU part and the working set only; a CPU clock going back is 0.
        {cpu_only, cpu_only_later, "; CPU 0.0 ms, Arbeitssatz vorher 50.0 MB"},
        // Fewer faults after than before count 0; major faults known on one side only are left out.
        {minor_only, minor_only_later, "; CPU 1.0 ms, Seitenfehler 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(duration_between(c.before, c.after), c.text);
}

TEST(Timing, ReportLineDetailedFrom16MsOtherwiseSummedUpEvery50) {
    TraceSummary summary;
    // Marks 0 to 3 lie at 1 to 4 ms, mark 4 at `bis`, and mark 5 at `drawn` unless that is zero.
    // "Now" is fixed at 20 ms, which is why the run without a drawn time totals 20.0 ms with 20 -
    // 10 = 10.0 for Zeichnen.
    auto run = [&](Duration bis, Duration drawn) {
        SettingsSteps record(t0);
        for (std::size_t k = 0; k < 4; ++k) record.marks[k] = t0 + 1ms * (k + 1);
        record.marks[4] = t0 + bis;
        if (drawn > 0ns) record.marks[5] = t0 + drawn;
        return report_line(record, summary, t0 + 20ms, std::nullopt);
    };
    // Exactly 16.0 ms is slow; "Zeichnen" unset is taken as now.
    EXPECT_EQ(run(10ms, 16ms), "[timing] Einstellungen offen: 16.0 ms (Anlegen 1.0, Füllen 1.0, Bühne 1.0, "
                               "Fenster 1.0, bis Zeichnen 6.0, Zeichnen 6.0)");
    EXPECT_EQ(run(10ms, 0ns), "[timing] Einstellungen offen: 20.0 ms (Anlegen 1.0, Füllen 1.0, Bühne 1.0, "
                              "Fenster 1.0, bis Zeichnen 6.0, Zeichnen 10.0)");
    // 49 fast runs stay silent. The two slow ones above were not counted, or the summary line
    // would come two runs early.
    for (int i = 1; i < 50; ++i) EXPECT_EQ(run(10ms, i == 7 ? 15'900us : 12ms), std::nullopt) << i;
    // The fiftieth fast run: (49 * 12.0 + 15.9) / 50 = 12.078, shown as 12.1. Writing the line
    // empties the summary, so the next run counts as the first again.
    EXPECT_EQ(run(10ms, 12ms), "[timing] Einstellungen unter 16 ms: 12.1 ms im Schnitt (Anzahl 50, längstes 15.9)");
    EXPECT_EQ(summary.count, 0u);
    EXPECT_EQ(run(10ms, 12ms), std::nullopt);
    EXPECT_EQ(summary.count, 1u);

    // Not drawn yet: nothing, and the record is left as it was.
    SettingsSteps pending(t0);
    pending.marks[0] = t0 + 1ms;
    EXPECT_EQ(report_line(pending, summary, t0 + 20ms, std::nullopt), std::nullopt);
    EXPECT_FALSE(pending.marks[5]);
    EXPECT_EQ(summary.count, 1u);
}

TEST(Timing, DetailedLineCarriesTheSuffix) {
    TraceSummary summary;
    PreviewSteps record(t0);
    for (std::size_t k = 0; k < 7; ++k) record.marks[k] = t0 + 3ms * (k + 1);
    record.before = ResourceSample{0ns, 1, 0, std::nullopt};
    // "Now" is t0 itself, yet the total is 21.0 ms: a last mark that is set takes precedence.
    // Neither sample knows its working set, so that part is left out.
    const auto line = report_line(record, summary, t0, ResourceSample{2ms, 4, 1, std::nullopt});
    EXPECT_EQ(line, "[timing] Vorschau bis Bild: 21.0 ms (Anlegen 3.0, Vorbereiten 3.0, Fenster 3.0, Lesen 3.0, "
                    "Karte 3.0, bis Zeichnen 3.0, Zeichnen 3.0; CPU 2.0 ms, Seitenfehler 3 (1 von Platte))");
}

TEST(Timing, StartLineWithEveryStageAndWaiting) {
    StartStages stages = new_start_stages(t0);
    Duration at = 0ns;
    for (std::size_t i = 0; i < start_stage::in_order.size(); ++i) {
        // Stage i takes i + 1 ms plus 0.2 ms; the 14 stages add up to 105 + 2.8 = 107.8 ms.
        at += 1ms * (i + 1) + 200us;
        mark_start_stage(stages, start_stage::in_order[i], t0 + at);
    }
    mark_start_stage(stages, "Rückwärts", t0 + at - 1ms);  // a clock going back counts 0
    // Warten runs from the last mark, which lies 1 ms back, so it is 2.5 + 1.0 = 3.5. The total is
    // taken from start to now, 107.8 + 2.5 = 110.3, and is therefore less than the sum of the
    // stages. The call also appends Warten to `stages`, giving 14 + 2 entries.
    const std::string line = start_report_line(stages, t0 + at + 2500us);
    EXPECT_EQ(line,
              "[start] bis Ereignisschleife: 110.3 ms (Ort 1.2, Pfad 2.2, Einstellungen 3.2, Einzelinstanz 4.2, "
              "Protokoll 5.2, Ordner 6.2, Cache 7.2, Backend 8.2, Update 9.2, Tray 10.2, Fenster 11.2, App 12.2, "
              "Tasten 13.2, Überwachung 14.2, Rückwärts 0.0, Warten 3.5)");
    ASSERT_EQ(stages.stages.size(), 16u);
    EXPECT_EQ(stages.stages.back().first, "Warten");
}

TEST(Timing, StartTimingIsOneLogLine) {
    StartStages stages = new_start_stages(t0);
    mark_start_stage(stages, "Einzelinstanz", t0 + 1ms);
    const std::string out = test::logged([&] { log_start_timing(std::move(stages), t0 + 4ms); });
    EXPECT_EQ(out, "[start] bis Ereignisschleife: 4.0 ms (Einzelinstanz 1.0, Warten 3.0)\n");
}

TEST(Timing, StartStagesAreHandedToTheEventLoopOnlyWithTimingOn) {
    std::vector<MainThreadTask> posted;
    set_main_thread_poster([&](MainThreadTask task) { posted.push_back(std::move(task)); });
    StartStages stages = new_start_stages();
    mark_start_stage(stages, "Ort");
    hand_over_start_stages(false, stages);
    EXPECT_TRUE(posted.empty());
    hand_over_start_stages(true, std::move(stages));
    // The poster refers to `posted`, so it is removed before that vector goes away. The line is
    // written only when the posted task runs below.
    set_main_thread_poster({});
    ASSERT_EQ(posted.size(), 1u);
    const std::string out = test::logged(posted.front());
    EXPECT_TRUE(out.starts_with("[start] bis Ereignisschleife: ")) << out;
    EXPECT_NE(out.find("(Ort "), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(")\n") && out.find(", Warten ") != std::string::npos) << out;
}

TEST(Timing, ThreadTracesReportOnceDrawn) {
    start_trace(StepKind::idle_repaint);
    for (std::size_t k = 0; k < 4; ++k) mark_trace(StepKind::idle_repaint, k);
    EXPECT_EQ(test::logged([] { report_trace(StepKind::idle_repaint); }), "");  // not drawn yet
    ASSERT_NE(current_trace(StepKind::idle_repaint), nullptr);
    // This is the mark the report was waiting for: the same call that left the trace in place
    // above now ends it, and current_trace gives null.
    mark_trace(StepKind::idle_repaint, 4);
    report_trace(StepKind::idle_repaint);  // a fast run: counted, no line
    EXPECT_EQ(current_trace(StepKind::idle_repaint), nullptr);

    // A trace that missed a step never reaches drawing and is replaced by the next one.
    start_trace(StepKind::preview);
    mark_trace(StepKind::preview, 0);
    // Step 1 was never marked, so this mark and the one for step 5 are refused, and the report
    // leaves the trace standing.
    mark_trace(StepKind::preview, 2);
    mark_trace(StepKind::preview, 5);
    EXPECT_FALSE(current_trace(StepKind::preview)->marks[5]);
    report_trace(StepKind::preview);
    EXPECT_NE(current_trace(StepKind::preview), nullptr);
    start_trace(StepKind::preview);
    EXPECT_FALSE(current_trace(StepKind::preview)->marks[0]);
}

TEST(Timing, ResourceSampleOfThisThread) {
    const auto sample = take_resource_sample();
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->minor_faults);
    ASSERT_TRUE(sample->working_set_bytes);
    EXPECT_GT(*sample->working_set_bytes, 0u);
    // Each sample reads the working set anew: 8 MB of fresh pages touched show in the next one.
    constexpr std::size_t size = 8u << 20;
    void* room = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(room, MAP_FAILED);
    // volatile keeps the compiler from dropping writes that are never read. Anonymous pages take
    // up memory only once touched, so one write per 4096 bytes is needed to bring them in.
    auto* touched = static_cast<volatile char*>(room);
    for (std::size_t i = 0; i < size; i += 4096) touched[i] = 1;
    // Taken before munmap, which would give the pages back and hide the growth.
    const auto later = take_resource_sample();
    ::munmap(room, size);
    ASSERT_TRUE(later && later->working_set_bytes);
    // Asks for 7 of the 8 MB, leaving room for other pages of the process to drop out between the
    // samples.
    EXPECT_GE(*later->working_set_bytes, *sample->working_set_bytes + (7u << 20));
}

}  // namespace
}  // namespace kvn
