// Frames while the settings stage plays its drop, drag and folder demonstrations: the settings
// window opened through the program's controller with its own markup and the software
// renderer, each demonstration's setting pointed at as the hover does. While a step runs, each
// frame is timed from the window's animation step to its swap (the work of one frame: the
// bindings, polish, sync and drawing); frames a second count the frames over the steps' length
// (a still moment of a demonstration draws nothing, so it lowers the figure). Prints per
// demonstration frames a second and the median, 99th percentile and longest frame. Needs a
// display (run under xvfb-run).
//   stage_demo_bench [ROUNDS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame_times.h"
#include "base/qt_main_thread.h"
#include "settings_bench_app.h"
#include "settings_window/settings.h"
#include "settings_window/settings_window_model.h"
#include "settings_stage/settings_stage.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace fs = std::filesystem;

namespace {

struct StageBenchDemo {
    const char* label;
    const char* key;
};

}  // namespace

int main(int argc, char** argv) {
    SettingsBenchGui gui(argc, argv, 3);
    const int rounds = gui.rounds;

    kvn::Config file = settings_bench_config();
    file.ask_on_file_drop = true;
    file.ask_on_link_drop = true;
    file.drag_drop_items = true;
    SettingsBenchApp bench;
    if (!bench.start("kvn-stage-bench", file)) return 1;
    kvn::Settings* settings = bench.settings.get();

    QQuickWindow* window = bench.open_window();
    if (!window) return 1;
    kvn::SettingsSession* session = settings->session();
    QElapsedTimer since;
    since.start();
    qint64 frame_start = -1;
    bool counting = false;
    std::vector<double> intervals;
    QObject::connect(window, &QQuickWindow::afterAnimating, [&] { frame_start = since.nsecsElapsed(); });
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (counting && frame_start >= 0) intervals.push_back(static_cast<double>(since.nsecsElapsed() - frame_start) / 1e6);
        frame_start = -1;
    });
    int frames_drawn = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&frames_drawn] { ++frames_drawn; });
    bench_run_until([&] { return frames_drawn > 0; });

    const StageBenchDemo demos[] = {
        {"file drop, asking", "ask_on_file_drop"},
        {"link drop, asking", "ask_on_link_drop"},
        {"drag out", "drag_drop_items"},
        {"additional folder", "extra_paths"},
    };
    kvn::SettingsStage& stage = *session->stage;
    std::printf("Stage demonstrations, %d rounds of two steps each, software renderer (frame work while a step runs)\n",
                rounds);
    std::printf("%-22s %8s %10s %10s %10s %8s\n", "", "frames/s", "median ms", "p99 ms", "max ms", "frames");
    for (const StageBenchDemo& demo : demos) {
        std::vector<double> all;
        double played_ms = 0;
        for (int round = 0; round < rounds; ++round) {
            stage.setting_hovered("", false, false);
            bench_run_until([] { return false; }, 100);
            stage.setting_hovered(demo.key, false, true);
            // Count only while a step runs: the steps start 400 ms after the hover.
            QMetaObject::Connection steps = QObject::connect(&stage, &kvn::SettingsStage::timeline_changed, [&] {
                counting = stage.stage_demo_step() > 0;
                if (counting) played_ms += stage.demo_duration_ms();
            });
            const bool ended = bench_run_until([&] { return stage.stage_demo_done() || stage.demo_kind() == 0; });
            QObject::disconnect(steps);
            counting = false;
            if (!ended) {
                std::fprintf(stderr, "%s: the demonstration did not end\n", demo.label);
                return 1;
            }
            all.insert(all.end(), intervals.begin(), intervals.end());
            intervals.clear();
        }
        if (all.empty()) {
            std::printf("%-22s %8s %10s %10s %10s %8d\n", demo.label, "-", "-", "-", "-", 0);
            continue;
        }
        const FrameTimes times = frame_times(all);
        std::printf("%-22s %8.1f %10.2f %10.2f %10.2f %8zu\n", demo.label,
                    1000.0 * static_cast<double>(all.size()) / played_ms, times.median, times.percentile_99,
                    times.longest, all.size());
    }

    window->close();
    bench_run_until([&] { return settings->session() == nullptr && !settings->releasing(); });
    bench.stop();
    kvn::uninstall_qt_main_thread_poster();
    return 0;
}
