// Typing into a menu level of a 100,000-item folder, with the Qt event loop running: each
// letter goes through the real search path (set_search_text, the level-search worker, the
// hand-back to the UI thread and the rows built in slices), and a 1 ms timer on the UI thread
// records how long the loop could not run it. Reports per letter the longest stall, the key
// handler's own time and the time until the rows show the new hits; then the same query
// typed fast (a letter every 40 ms, older results dropped); and, for scale, how long each
// search would hold the UI thread if it ran there.
//
// With --refill, instead: the shown level's folder listed again with one entry added and then
// removed again by turns, each new listing put into the level as a reload does; per kind, the
// median and longest UI-thread time of the refill's own turn and of any later task. With
// --patch as well, the entry is a file made and deleted in the folder, and the change reaches
// the level as a watcher's does: patched into the cache, then the level patched from the
// cache's change events (reload_levels_under).
//
// "task" is the longest single piece of UI-thread work (one event, or the key handler), as wall
// time and as the thread's own processor time (the wall time also counts other processes that
// took the processor meanwhile); the timer's gap can be longer, as the loop may run two posted
// tasks before a timer's turn.
//
//   menu_search_bench [--items N] [--query TEXT] [--fast-ms MS]
//   menu_search_bench --refill [--patch] [--items N] [--rounds R] [--marks M]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench_folder.h"
#include "cache/entry_update.h"
#include "cache/folder_cache.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "lib/main_thread.h"
#include "lib/path_key.h"
#include "base/qt_main_thread.h"
#include "level_ui/level_models.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/level_search_work.h"
#include "levels/menu_level.h"
#include "menu_show/showing.h"
#include "platform/linux_platform.h"
#include "search/search_query.h"

namespace kvn {
// The refill of a shown level paces its view and refits the window as while the menu shows.
struct ShowingProbe {
    static MenuShowState& state(Showing& showing) { return showing.show_; }
};
}  // namespace kvn

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Measures the longest gap between two runs of a 1 ms timer on the UI thread: as wall time
// (what the user sees, other processes' load included) and as the UI thread's own processor
// time in that gap (the work it did; the same on an idle and on a loaded machine).
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            const double cpu = thread_cpu_ms();
            longest_ = std::max(longest_, ms_since(last_, now));
            longest_cpu_ = std::max(longest_cpu_, cpu - last_cpu_);
            last_ = now;
            last_cpu_ = cpu;
        });
        timer_.start();
    }
    void reset() {
        last_ = Clock::now();
        last_cpu_ = thread_cpu_ms();
        longest_ = longest_cpu_ = 0;
    }
    // The longest gap so far, the open one up to now included.
    double longest() const { return std::max(longest_, ms_since(last_)); }
    double longest_cpu() const { return std::max(longest_cpu_, thread_cpu_ms() - last_cpu_); }

private:
    QTimer timer_;
    Clock::time_point last_ = Clock::now();
    double last_cpu_ = thread_cpu_ms();
    double longest_ = 0;
    double longest_cpu_ = 0;
};

// Times every event the UI thread's loop hands out: the longest one is the longest time the
// thread could do nothing else (no repaint, no key press), whatever order the loop's sources
// run in.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QCoreApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const auto start = Clock::now();
        const double cpu = thread_cpu_ms();
        const bool handled = QCoreApplication::notify(receiver, event);
        longest_ = std::max(longest_, ms_since(start));
        longest_cpu_ = std::max(longest_cpu_, thread_cpu_ms() - cpu);
        --depth_;
        return handled;
    }
    void reset() { longest_ = longest_cpu_ = 0; }
    double longest() const { return longest_; }
    double longest_cpu() const { return longest_cpu_; }

private:
    int depth_ = 0;
    double longest_ = 0;
    double longest_cpu_ = 0;
};

bool level_settled(kvn::App& app) {
    const kvn::MenuLevel& level = app.menu.levels().at(0);
    return !level.search_job;
}

// Runs the loop until the level settled and then 20 ms more (late slices show up there).
void run_until_settled(kvn::App& app, Clock::time_point deadline) {
    while (Clock::now() < deadline && !level_settled(app)) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto idle_end = Clock::now() + std::chrono::milliseconds(20);
    while (Clock::now() < idle_end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct StepFigures {
    std::string text;
    std::size_t hits = 0;
    bool worker = false;
    double handler_ms = 0;
    double shown_ms = 0;
    double stall_ms = 0;
    double busy_ms = 0;
    double task_ms = 0;
    double task_cpu_ms = 0;
};

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Marks `marks` rows of level 0 spread over it, the first one 7 rows in.
void mark_rows(kvn::Levels& levels, int marks) {
    const std::size_t size = levels.at(0).listing.entries->size();
    for (int k = 0; k < marks; ++k) {
        const std::size_t row = static_cast<std::size_t>(k) * size / static_cast<std::size_t>(marks) + 7;
        levels.at(0).marked.insert(kvn::PathKey(kvn::entry_path(*kvn::level_entry_at(levels.at(0), row))));
    }
}

// One kind of change's timed turns and the longest task after each.
struct TurnFigures {
    const char* what;
    std::vector<double> turn{}, turn_cpu{}, later{}, later_cpu{};
};

template <std::size_t N>
void print_turns(const char* change, const TurnFigures (&kinds)[N]) {
    std::printf("%-24s %12s %12s %12s %12s %12s %13s\n", change, "turn med ms", "turn max ms", "turn cpu med",
                "turn cpu max", "later max ms", "later cpu max");
    for (const TurnFigures& kind : kinds) {
        std::printf("%-24s %12.2f %12.2f %12.2f %12.2f %12.2f %13.2f\n", kind.what, median_of(kind.turn),
                    *std::max_element(kind.turn.begin(), kind.turn.end()), median_of(kind.turn_cpu),
                    *std::max_element(kind.turn_cpu.begin(), kind.turn_cpu.end()),
                    *std::max_element(kind.later.begin(), kind.later.end()),
                    *std::max_element(kind.later_cpu.begin(), kind.later_cpu.end()));
    }
}

// One entry added in the middle of the shown level and removed again, by turns: first as the
// folder cache's change events make the new listing (every untouched block shared with the
// shown one), then as a new read of the folder does (every entry a copy). The selection on the
// entry beside the change, as after a paste where the user looks; `marks` rows marked.
void run_refills(kvn::App& app, TimedApplication& application, int rounds, int marks) {
    kvn::Levels& levels = app.menu.levels();
    kvn::ShowingProbe::state(app.menu.showing()).menu_shown = true;
    const std::size_t size = levels.at(0).listing.entries->size();
    const std::size_t middle = size / 2;
    mark_rows(levels, marks);
    const auto read_again = [](const kvn::SharedEntries& listing) {
        return kvn::make_shared_entries(listing->copy_entries());
    };
    TurnFigures kinds[4] = {{"added, blocks shared"}, {"removed, blocks shared"}, {"added, read anew"}, {"removed, read anew"}};
    bool kept = true;
    for (int round = 0; round < rounds; ++round) {
        const kvn::SharedEntries shown = levels.at(0).listing.entries;
        const kvn::MenuEntry& neighbour = (*shown)[middle];
        const kvn::SharedEntries added = std::make_shared<const kvn::EntryList>(shown->changed(
            std::nullopt, kvn::make_shared_entry(neighbour.parent, std::string(neighbour.name) + " Kopie"), middle));
        const kvn::SharedEntries listings[4] = {added, shown, read_again(added), read_again(shown)};
        for (int step = 0; step < 4; ++step) {
            TurnFigures& kind = kinds[step];
            const bool adds = step % 2 == 0;
            run_until_settled(app, Clock::now() + std::chrono::seconds(5));
            levels.at(0).selected_row = static_cast<std::int32_t>(adds ? middle : middle + 1);
            const std::size_t rows_before = levels.at(0).rows->size();
            const std::size_t marks_before = levels.at(0).marked.size();
            application.reset();
            kvn::FolderListing listing;
            listing.entries = listings[step];
            const auto start = Clock::now();
            const double cpu = thread_cpu_ms();
            kvn::set_level_listing(levels, 0, std::move(listing));
            kind.turn.push_back(ms_since(start));
            kind.turn_cpu.push_back(thread_cpu_ms() - cpu);
            run_until_settled(app, Clock::now() + std::chrono::seconds(5));
            kind.later.push_back(application.longest());
            kind.later_cpu.push_back(application.longest_cpu());
            const kvn::MenuLevel& level = levels.at(0);
            const std::size_t expected = adds ? rows_before + 1 : rows_before - 1;
            kept = kept && level.rows->size() == expected && level.selected_row >= 0 &&
                   level.marked.size() == marks_before;
        }
    }
    std::printf("\nrefills of the shown level of %zu entries, %d rows marked, %d rounds each (turn: "
                "set_level_listing itself; later: the longest task after it)\n",
                size, marks, rounds);
    print_turns("one entry", kinds);
    if (!kept) std::printf("warning: a refill lost its rows, its selection or a mark\n");
}

// A file made beside the middle entry and deleted again, by turns; each change patched into
// the cache as the watcher's thread does (not timed), then handed to the shown level.
void run_patches(kvn::App& app, TimedApplication& application, const fs::path& folder, int rounds, int marks) {
    kvn::Levels& levels = app.menu.levels();
    kvn::ShowingProbe::state(app.menu.showing()).menu_shown = true;
    const std::size_t size = levels.at(0).listing.entries->size();
    const std::size_t middle = size / 2;
    mark_rows(levels, marks);
    const fs::path made = folder / (std::string((*levels.at(0).listing.entries)[middle].name) + " Kopie");
    TurnFigures kinds[2] = {{"file added"}, {"file removed"}};
    bool kept = true;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 2; ++step) {
            TurnFigures& kind = kinds[step];
            const bool adds = step == 0;
            run_until_settled(app, Clock::now() + std::chrono::seconds(5));
            if (adds) {
                const int fd = ::open(made.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                if (fd >= 0) ::close(fd);
            } else {
                ::unlink(made.c_str());
            }
            if (!kvn::update_cached_entry(*app.menu.levels().folder_cache(), made)) kept = false;
            // The new file sorts after its neighbour, which stays selected.
            levels.at(0).selected_row = static_cast<std::int32_t>(middle);
            const std::size_t rows_before = levels.at(0).rows->size();
            const std::size_t marks_before = levels.at(0).marked.size();
            application.reset();
            const auto start = Clock::now();
            const double cpu = thread_cpu_ms();
            kvn::reload_levels_under(levels, {folder});
            kind.turn.push_back(ms_since(start));
            kind.turn_cpu.push_back(thread_cpu_ms() - cpu);
            // A read instead of a patch would change the rows only later.
            const kvn::MenuLevel& patched = levels.at(0);
            const std::size_t expected = adds ? rows_before + 1 : rows_before - 1;
            kept = kept && patched.rows->size() == expected && patched.selected_row == static_cast<std::int32_t>(middle) &&
                   patched.marked.size() == marks_before;
            run_until_settled(app, Clock::now() + std::chrono::seconds(5));
            kind.later.push_back(application.longest());
            kind.later_cpu.push_back(application.longest_cpu());
        }
    }
    ::unlink(made.c_str());
    std::printf("\npatches of the shown level of %zu entries, %d rows marked, %d rounds each (turn: "
                "reload_levels_under itself; later: the longest task after it)\n",
                size, marks, rounds);
    print_turns("one file", kinds);
    if (!kept) std::printf("warning: a change was not patched in place, or lost its rows, selection or a mark\n");
}

}  // namespace

int main(int argc, char** argv) {
    int items = 100'000;
    std::string query = "bericht 12";
    int fast_ms = 40;
    bool refill = false;
    bool patch = false;
    int rounds = 15;
    int marks = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--items") && i + 1 < argc) items = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--query") && i + 1 < argc) query = argv[++i];
        else if (!std::strcmp(argv[i], "--fast-ms") && i + 1 < argc) fast_ms = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--refill")) refill = true;
        else if (!std::strcmp(argv[i], "--patch")) patch = true;
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--marks") && i + 1 < argc) marks = std::max(0, std::atoi(argv[++i]));
    }
    TimedApplication application(argc, argv);
    kvn::install_qt_main_thread_poster(&application);

    const fs::path folder = kvn::bench::generated_folder_once("menu-search", items, false);
    char state_pattern[] = "/tmp/kvn-menu-search-state-XXXXXX";
    if (!::mkdtemp(state_pattern)) return 1;
    const fs::path state = state_pattern;

    kvn::Config config = kvn::default_config();
    config.root = folder;
    config.log_timing = false;
    kvn::FolderCacheSetup cache_setup;
    cache_setup.config = std::make_shared<const kvn::Config>(kvn::clone_config(config));
    // Patching a change into the cache looks at the file.
    cache_setup.platform = std::make_shared<kvn::LinuxPlatform>();
    const auto cache = kvn::FolderCache::create(std::move(cache_setup));
    const auto read_start = Clock::now();
    const auto listing = cache->cached_or_read_listing(folder);
    if (!listing) {
        std::fprintf(stderr, "folder not read\n");
        return 1;
    }
    std::printf("folder: %zu entries, read in %.0f ms\n", (*listing)->size(), ms_since(read_start));

    kvn::AppSetup setup;
    setup.config = std::make_shared<const kvn::Config>(std::move(config));
    setup.config_path = state / "config.toml";
    setup.folder_cache = cache;
    setup.keys_mode = true;
    kvn::App& app = *kvn::build_app_state(std::move(setup));
    kvn::MenuLevel level = kvn::new_menu_level(folder, 300);
    level.listing.entries = *listing;
    level.listing_version = cache->listing_version(folder, *listing);
    app.menu.levels().append_level(std::move(level));
    // As the level's fill does: the unfiltered rows, the level's widths and its record.
    kvn::search_levels(app.menu.levels(), 0, false);
    kvn::rebuild_level_rows(app.menu.levels(), 0, kvn::RowBudget{300});
    kvn::refresh_all_level_rows(app.menu.levels());

    StallWatch watch;
    // The machine's own noise: the longest gap of the idle loop over half a second.
    run_until_settled(app, Clock::now() + std::chrono::seconds(1));
    watch.reset();
    const auto idle_end = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < idle_end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("idle loop: longest gap %.2f ms wall, %.2f ms of work (the machine's noise)\n", watch.longest(),
                watch.longest_cpu());
    if (refill) {
        if (patch) run_patches(app, application, folder, rounds, marks);
        else run_refills(app, application, rounds, marks);
        kvn::drop_app_state();
        kvn::uninstall_qt_main_thread_poster();
        std::error_code ec;
        fs::remove_all(state, ec);
        return 0;
    }
    const auto type_text = [&](const std::string& text) {
        StepFigures step;
        step.text = text;
        run_until_settled(app, Clock::now() + std::chrono::seconds(1));
        watch.reset();
        application.reset();
        const auto typed = Clock::now();
        const double typed_cpu = thread_cpu_ms();
        kvn::set_search_text(app.menu.levels(), 0, text);
        step.handler_ms = ms_since(typed);
        const double handler_cpu = thread_cpu_ms() - typed_cpu;
        step.worker = static_cast<bool>(app.menu.levels().at(0).search_job);
        while (app.menu.levels().at(0).search_job && ms_since(typed) < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        step.shown_ms = ms_since(typed);
        run_until_settled(app, Clock::now() + std::chrono::seconds(30));
        step.stall_ms = watch.longest();
        step.busy_ms = watch.longest_cpu();
        step.task_ms = std::max(application.longest(), step.handler_ms);
        step.task_cpu_ms = std::max(application.longest_cpu(), handler_cpu);
        step.hits = app.menu.levels().at(0).visible.size();
        return step;
    };

    std::printf("\nletter by letter, each step until its rows are built (stall: longest time the UI thread's\n"
                "1 ms timer could not run; handler: set_search_text itself; shown: until the hits are the rows)\n");
    std::printf("%-14s %8s %7s %11s %9s %9s %9s %10s %9s\n", "text", "hits", "worker", "handler ms", "shown ms",
                "task ms", "task cpu", "stall ms", "busy ms");
    double worst = 0;
    double worst_busy = 0;
    double worst_task = 0;
    double worst_task_cpu = 0;
    std::vector<std::string> texts;
    for (std::size_t n = 1; n <= query.size(); ++n) texts.push_back(query.substr(0, n));
    for (std::size_t n = query.size() - 1; n >= 1; --n) texts.push_back(query.substr(0, n));  // deleting again
    texts.push_back("");
    for (const std::string& text : texts) {
        const StepFigures step = type_text(text);
        worst = std::max(worst, step.stall_ms);
        worst_busy = std::max(worst_busy, step.busy_ms);
        worst_task = std::max(worst_task, step.task_ms);
        worst_task_cpu = std::max(worst_task_cpu, step.task_cpu_ms);
        std::printf("%-14s %8zu %7s %11.2f %9.2f %9.2f %9.2f %10.2f %9.2f\n", ("\"" + step.text + "\"").c_str(),
                    step.hits, step.worker ? "yes" : "no", step.handler_ms, step.shown_ms, step.task_ms,
                    step.task_cpu_ms, step.stall_ms, step.busy_ms);
    }
    std::printf("over all steps (goal: at most 16 ms): longest UI-thread task %.2f ms wall, %.2f ms of its work; "
                "longest gap of the 1 ms timer %.2f ms wall, %.2f ms of the thread's work\n",
                worst_task, worst_task_cpu, worst, worst_busy);

    // Fast typing: a letter every fast_ms, whether or not the last result arrived.
    run_until_settled(app, Clock::now() + std::chrono::seconds(1));
    watch.reset();
    application.reset();
    const auto fast_start = Clock::now();
    for (std::size_t n = 1; n <= query.size(); ++n) {
        const auto due = fast_start + std::chrono::milliseconds(fast_ms * static_cast<int>(n - 1));
        while (Clock::now() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        kvn::set_search_text(app.menu.levels(), 0, query.substr(0, n));
    }
    run_until_settled(app, Clock::now() + std::chrono::seconds(30));
    std::printf("\nfast typing (a letter every %d ms): longest UI-thread task %.2f ms wall, %.2f ms of work; longest "
                "timer gap %.2f ms wall, %.2f ms of work; final hits %zu, passes %zu\n",
                fast_ms, application.longest(), application.longest_cpu(), watch.longest(), watch.longest_cpu(),
                app.menu.levels().at(0).visible.size(), app.menu.levels().at(0).search_hits.size());

    // For scale: the UI thread's time if each search (grading only) ran there, parallel parts
    // joined on it.
    std::printf("\nthe same searches graded on the calling thread (parts joined there), for scale:\n");
    std::shared_ptr<const kvn::SearchTexts> names;
    std::optional<std::vector<std::size_t>> previous;
    for (std::size_t n = 1; n <= query.size(); ++n) {
        kvn::LevelSearchRequest request;
        request.listing = *listing;
        request.query = *kvn::prepare_search(query.substr(0, n), false);
        request.overrides = std::make_shared<const kvn::SearchOverrides>();
        request.names = names;
        request.narrowed = previous;
        const auto start = Clock::now();
        kvn::LevelSearchResult result = kvn::run_level_search(request);
        std::printf("  %-14s %8zu hits %9.2f ms%s\n", ("\"" + query.substr(0, n) + "\"").c_str(), result.hits.size(),
                    ms_since(start), names ? "" : " (names folded too)");
        names = result.names;
        previous = std::move(result.hits);
    }

    kvn::drop_app_state();
    kvn::uninstall_qt_main_thread_poster();
    std::error_code ec;
    fs::remove_all(state, ec);
    return 0;
}
