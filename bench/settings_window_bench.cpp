// The settings window's two waits: a request to open it until the window's first drawn
// frame (the files read on their thread, the window built, filled, shown and drawn), and a
// page switch until the first frame that shows the new page, each taken when that frame is
// swapped (what the loop does after it, such as the old page's drop, is not waited for).
// Warm: the window is opened and closed once, and every page shown once, before the timed
// rounds; each opening after a close builds the window anew, as in the program. The
// program's own markup with the software renderer. Ends with each page's switches: its first
// build in the process, the median and the longest, and of them the switch's own turn (the
// page made and bound, before the frame), the resident set at rest and after each of ten
// closes, and the longest pass of the event loop from each close until the closed window went
// (by the UI thread's processor time, so that a wait counts nothing). PAUSE_MS (default 0: back
// to back) waits that long before each switch, the first ones after the opening too, as a
// user's clicks come, so that the pages made ahead in spare time are made. Needs a display
// (run under xvfb-run). PAGE (default 0) is the page every timed opening asks for, as a window
// closed on that page opens on it again. Then up to ten openings each
// after the closed window's engine went (kept 2 s here, a minute in the program), the first
// opening's cost again but for the libraries, which stay loaded.
//   settings_window_bench [ROUNDS [PAUSE_MS [PAGE]]]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/qt_main_thread.h"
#include "settings_bench_app.h"
#include "settings_window/settings.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace fs = std::filesystem;

namespace {

void settings_bench_print(const char* label, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-26s %10.2f %10.2f %10.2f\n", label, times[times.size() / 2], times[times.size() * 9 / 10],
                times.back());
}

// The resident set in MB, as the system counts it.
double resident_mb() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    SettingsBenchGui gui(argc, argv, 20);
    const int rounds = gui.rounds;
    const int pause_ms = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const std::int32_t open_page = argc > 3 ? std::clamp(std::atoi(argv[3]), 0, 11) : 0;

    kvn::Config file = settings_bench_config();
    SettingsBenchApp bench;
    // Kept shorter than the program's minute, so that openings after its release are timed too.
    if (!bench.start("kvn-settings-bench", file, std::chrono::milliseconds(2000))) return 1;
    kvn::Settings* settings = bench.settings.get();

    int frames = 0;
    QElapsedTimer since_start;
    since_start.start();
    qint64 first_swap_ns = 0;
    QMetaObject::Connection counting;
    auto window = [&]() -> QQuickWindow* {
        return settings->session() ? settings->session()->window.window() : nullptr;
    };

    // From the request until the built window has drawn its first frame.
    auto open_once = [&]() -> double {
        const qint64 start_ns = since_start.nsecsElapsed();
        settings->open(open_page);
        // Built over a few turns of the loop; its first frame needs the files read after it.
        if (!bench_run_until([&] { return !settings->window_building(); })) return -1;
        QQuickWindow* shown = window();
        if (!shown) return -1;
        frames = 0;
        counting = QObject::connect(shown, &QQuickWindow::frameSwapped, [&] {
            if (frames++ == 0) first_swap_ns = since_start.nsecsElapsed();
        });
        if (!bench_run_until([&] { return frames > 0; })) return -1;
        return static_cast<double>(first_swap_ns - start_ns) / 1e6;
    };
    // As a second start or the tray asks: after the engine went, its types load off the UI thread
    // first.
    auto open_waiting = [&]() -> double {
        const qint64 start_ns = since_start.nsecsElapsed();
        settings->open_when_loaded(open_page);
        if (!bench_run_until([&] { return window() != nullptr; })) return -1;
        frames = 0;
        counting = QObject::connect(window(), &QQuickWindow::frameSwapped, [&] {
            if (frames++ == 0) first_swap_ns = since_start.nsecsElapsed();
        });
        if (!bench_run_until([&] { return frames > 0; })) return -1;
        return static_cast<double>(first_swap_ns - start_ns) / 1e6;
    };
    // The longest pass of the event loop by the UI thread's processor time (a pass that waits
    // costs none) from each close until the closed window went and the loop was quiet.
    std::vector<double> close_passes;
    auto close_once = [&] {
        QObject::disconnect(counting);
        if (QQuickWindow* shown = window()) shown->close();
        double longest = 0;
        QElapsedTimer quiet;
        quiet.start();
        const auto gone = [&] { return settings->session() == nullptr && !settings->releasing(); };
        QTimer wake;
        wake.start(5);
        for (bool went = false; !went || quiet.elapsed() < 100;) {
            if (!went && gone()) {
                went = true;
                quiet.restart();
            }
            const double before = thread_cpu_ms();
            bench_handle_events();
            longest = std::max(longest, thread_cpu_ms() - before);
            if (!went && quiet.elapsed() > 20000) break;
        }
        close_passes.push_back(longest);
    };
    // What the event loop does in a quiet moment after a close (the wallpaper's thread ending,
    // timers of the parts that went).
    auto settle = [] {
        QElapsedTimer quiet;
        quiet.start();
        bench_run_until([&] { return quiet.elapsed() >= 300; });
    };
    // From the switch until the window drew the new page; `turn` gets the switch's own turn (the
    // page made and bound), the rest is the frame after it.
    double turn = 0;
    auto switch_once = [&](int page) -> double {
        const qint64 start_ns = since_start.nsecsElapsed();
        frames = 0;
        settings->session()->model->set_current_page(page);
        turn = static_cast<double>(since_start.nsecsElapsed() - start_ns) / 1e6;
        // The program's loop hands out posted events, the old page's deleteLater among them,
        // before the timer that draws the frame: so here too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!bench_run_until([&] { return frames > 0; })) return -1;
        return static_cast<double>(first_swap_ns - start_ns) / 1e6;
    };

    settle();
    const double rest_mb = resident_mb();
    std::vector<double> closed_mb;
    for (int cycle = 0; cycle < 10; ++cycle) {
        if (open_once() < 0) {
            std::fprintf(stderr, "the settings window did not draw\n");
            return 1;
        }
        close_once();
        settle();
        closed_mb.push_back(resident_mb());
    }
    std::vector<double> openings;
    for (int i = 0; i < rounds; ++i) {
        const double ms = open_once();
        if (ms < 0) {
            std::fprintf(stderr, "the settings window did not draw\n");
            return 1;
        }
        openings.push_back(ms);
        close_once();
    }

    // The first switch to each page in the process: its first build.
    open_once();
    std::vector<double> first_to(12, 0.0);
    std::vector<double> first_turn(12, 0.0);
    for (int page = 1; page <= 12; ++page) {
        if (pause_ms > 0) bench_run_until([] { return false; }, pause_ms);
        first_to[static_cast<std::size_t>(page % 12)] = switch_once(page % 12);
        first_turn[static_cast<std::size_t>(page % 12)] = turn;
    }
    std::vector<double> switches;
    std::vector<std::vector<double>> to_page(12);
    std::vector<std::vector<double>> turns(12);
    for (int i = 0; i < rounds; ++i) {
        for (int page = 1; page <= 12; ++page) {
            if (pause_ms > 0) bench_run_until([] { return false; }, pause_ms);
            const double ms = switch_once(page % 12);
            if (ms < 0) {
                std::fprintf(stderr, "page %d was not drawn\n", page % 12);
                return 1;
            }
            switches.push_back(ms);
            to_page[static_cast<std::size_t>(page % 12)].push_back(ms);
            turns[static_cast<std::size_t>(page % 12)].push_back(turn);
        }
    }
    close_once();

    std::vector<double> after_release;
    for (int i = 0; i < std::min(rounds, 10); ++i) {
        if (!bench_run_until([&] { return !settings->window_engine_kept(); })) {
            std::fprintf(stderr, "the closed window's engine stayed\n");
            return 1;
        }
        settle();
        const double ms = open_waiting();
        if (ms < 0) {
            std::fprintf(stderr, "the settings window did not draw after a release\n");
            return 1;
        }
        after_release.push_back(ms);
        close_once();
    }

    std::printf("The settings window, %d warm rounds (goal: opening under 100 ms, page switch under 50 ms)\n",
                rounds);
    if (pause_ms > 0) std::printf("switches %d ms apart\n", pause_ms);
    if (open_page > 0) std::printf("openings on page %d\n", open_page);
    std::printf("%-26s %10s %10s %10s\n", "", "median ms", "p90 ms", "max ms");
    settings_bench_print("request to first frame", openings);
    settings_bench_print("page switch to next frame", switches);
    settings_bench_print("opening after a release", after_release);
    settings_bench_print("close, longest pass (CPU)", close_passes);
    std::printf("resident set at rest %.1f MB, after each of 10 closes (MB):", rest_mb);
    for (const double mb : closed_mb) std::printf(" %.1f", mb);
    std::printf("\n");
    std::printf("switch to each page, first build / median / longest, the switch's own turn median / longest, the first "
                "build's own turn (ms):\n");
    for (std::size_t page = 0; page < to_page.size(); ++page) {
        std::vector<double>& times = to_page[page];
        std::sort(times.begin(), times.end());
        std::vector<double>& own = turns[page];
        std::sort(own.begin(), own.end());
        std::printf("  %2zu %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f\n", page, first_to[page], times[times.size() / 2],
                    times.back(), own[own.size() / 2], own.back(), first_turn[page]);
    }

    bench.stop();
    kvn::uninstall_qt_main_thread_poster();
    return 0;
}
