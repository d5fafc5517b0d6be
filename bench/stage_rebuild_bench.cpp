// The settings stage's two loads on the UI thread, through the program's settings controller
// and its own markup with the software renderer: the sample menu rebuilt after a changed
// setting (the change applied until the next drawn frame), and the demonstrations played by
// the stage clock (two plays each, as when the pointer rests on a setting). A 1 ms timer on
// the UI thread measures the longest step between two of its turns; the frames drawn while a
// demonstration plays give the frames per second (over both plays, without the pause between
// them) and the longest frame (synchronisation to swap). Needs a display:
//   xvfb-run -a build/default/bench/stage_rebuild_bench [ROUNDS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings_bench_app.h"
#include "base/qt_main_thread.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"
#include "settings_stage/settings_stage.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace {

// The longest time between two turns of a 1 ms timer: the longest step the UI thread took.
class StageBenchPing {
public:
    StageBenchPing() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    double stop() {
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    SettingsBenchGui gui(argc, argv, 20);
    const int rounds = gui.rounds;

    kvn::Config file = settings_bench_config();
    SettingsBenchApp bench;
    if (!bench.start("kvn-stage-rebuild-bench", file)) return 1;
    kvn::Settings* settings = bench.settings.get();

    QQuickWindow* window = bench.open_window();
    if (!window) return 1;
    kvn::SettingsSession* session = settings->session();
    std::vector<double> frame_at;
    std::vector<double> frame_cost;
    double frame_began = 0;
    QElapsedTimer since;
    since.start();
    auto now_ms = [&since] { return static_cast<double>(since.nsecsElapsed()) / 1e6; };
    // A frame from its synchronisation to its swap, all on the UI thread with this renderer.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { frame_began = now_ms(); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        frame_at.push_back(now_ms());
        frame_cost.push_back(frame_at.back() - frame_began);
    }, Qt::DirectConnection);
    if (!bench_run_until([&] { return !frame_at.empty(); })) {
        std::fprintf(stderr, "the settings window did not draw\n");
        return 1;
    }
    // The Appearance page, beside the stage; the window keeps the focus so demonstrations play.
    session->model->set_current_page(2);
    window->requestActivate();
    bench_run_until([&] { return frame_at.size() > 3; });
    StageBenchPing ping;

    // A change: the sample rebuilt at the other size, until the next frame. As the page's number
    // field does it, the value is set and the change reported in one turn.
    std::vector<double> changes;
    std::vector<double> change_steps;
    std::vector<double> change_turns;
    std::vector<double> change_frames;
    for (int i = 0; i <= rounds; ++i) {
        const std::size_t frames_before = frame_at.size();
        ping.start();
        QElapsedTimer clock;
        clock.start();
        session->model->set_size_percent(i % 2 == 0 ? 120 : 100);
        settings->setting_changed();
        const double turn = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!bench_run_until([&] { return frame_at.size() > frames_before; })) {
            std::fprintf(stderr, "no frame after the change\n");
            return 1;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double frame = frame_cost.back();
        // Let the save and the rest of the turn pass inside the measured stretch.
        bench_run_until([] { return false; }, 40);
        const double step = ping.stop();
        if (i == 0) continue;  // warm
        changes.push_back(ms);
        change_steps.push_back(step);
        change_turns.push_back(turn);
        change_frames.push_back(frame);
    }
    for (auto* list : {&changes, &change_steps, &change_turns, &change_frames}) std::sort(list->begin(), list->end());
    auto median_and_longest = [](const char* what, const std::vector<double>& list) {
        std::printf("  %s: median %.2f ms, longest %.2f ms\n", what, list[list.size() / 2], list.back());
    };
    std::printf("Stage rebuild after a change, %d rounds (goal: longest UI-thread step under 16 ms)\n", rounds);
    median_and_longest("change to next frame", changes);
    median_and_longest("longest UI-thread step", change_steps);
    median_and_longest("  the change's turn (value set, change applied)", change_turns);
    median_and_longest("  the frame after it (synchronisation to swap)", change_frames);

    // The demonstrations, each played twice as when the pointer rests on its setting.
    const char* keys[] = {"open_dir_with_one_click", "open_dir_with_title_double_click", "show_item_tooltips",
                          "hotkey", "mouse_hotkey", "manual_order", "use_fading", "file_manager_args"};
    std::printf("Demonstrations played twice (goal: longest UI-thread step under 16 ms)\n");
    std::printf("  %-34s %9s %9s %9s %9s %9s\n", "setting", "frames", "frames/s", "frame med", "frame max", "step max");
    kvn::SettingsStage* stage = session->stage.get();
    for (const char* key : keys) {
        stage->setting_hovered(key, false, true);
        if (!bench_run_until([&] { return stage->stage_demo_step() == 1; }, 3000)) {
            std::fprintf(stderr, "the demonstration of %s did not start\n", key);
            return 1;
        }
        const std::size_t first = frame_at.size();
        const double began = now_ms();
        ping.start();
        bench_run_until([&] { return stage->stage_demo_done(); }, 15000);
        const double step = ping.stop();
        const double played_ms = now_ms() - began - 600;  // without the pause between the plays
        std::vector<double> costs(frame_cost.begin() + static_cast<std::ptrdiff_t>(first), frame_cost.end());
        if (costs.empty()) {
            std::fprintf(stderr, "no frames while %s played\n", key);
            return 1;
        }
        std::sort(costs.begin(), costs.end());
        std::printf("  %-34s %9zu %9.1f %9.2f %9.2f %9.2f\n", key, costs.size(),
                    1000.0 * static_cast<double>(costs.size()) / played_ms, costs[costs.size() / 2], costs.back(), step);
    }

    bench.stop();
    kvn::uninstall_qt_main_thread_poster();
    return 0;
}
