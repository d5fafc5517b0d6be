// Scrolls a level of 100,000 entries in a real window and reports frames per second and the
// longest frame; with `--first-frames N`, makes the level anew N times and reports the time
// from its making to its first frame and the objects each row takes. Run under a display (Xvfb) with QT_QUICK_BACKEND=software, as the program draws.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include "frame_times.h"
#include "level_ui/row_pictures.h"
#include "level_ui/level_models.h"
#include "texts/ui_context.h"
#include "window/window_root.h"

// Loads an inline QML window holding one level list, fills it with 100,000 entries through three
// C++ models, and lets the window's frameSwapped signal drive all measuring. In the scrolling run,
// each frame records the time since the last one, scrolls the level a step and asks for the next
// frame. In the first-frames run, each measured frame closes a round, and a timer then remakes the
// level, hands it the same models and waits for its frame. Both runs end by quitting the event
// loop, after which main prints the figures.
Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace {

constexpr int scroll_entries = 100000;
constexpr double scroll_row_height = 24;
constexpr double scroll_step = 7;  // px per frame, not a divisor of the row height
// With the 20 settling frames this scrolls about 1,520 × 7 = 10,640 px of a level 2,400,000 px
// high, so the end is never reached.
constexpr int scroll_frames = 1500;

// The rows_made counter sits on the root and not on the level, so it survives remake_level and
// keeps growing; the C++ side therefore works with differences of it. Setting the Loader inactive
// drops the old level, so pointers to it must be read again afterwards.
const char* const scroll_qml = R"(
import QtQuick
import Korvelin
Window {
    id: root
    width: 320; height: 640; visible: true; color: "white"
    readonly property LevelView level: holder.item as LevelView
    // Row widgets made, so that a level making its rows more than once shows in the figures.
    property int rows_made: 0
    // A level made anew, as an opening makes it; the models are set on it afterwards.
    function remake_level() {
        holder.active = false
        holder.active = true
        return holder.item
    }
    Loader {
        id: holder
        sourceComponent: LevelView {
            level_width: 300; max_level_height: 620; content_height: 620; window_height: 640
            measure_row_height: 24; base_row_height: 24
            row_component: root.simple_rows ? simple_row : counted_row
        }
    }
    property bool simple_rows: false
    Component {
        id: counted_row
        MenuItemRow { Component.onCompleted: root.rows_made++ }
    }
    Component {
        id: simple_row
        MenuItemRowBase {
            id: simple
            width: row_width; height: row_height
            Component.onCompleted: root.rows_made++
            Rectangle { anchors.fill: parent; anchors.margins: 1; radius: 4; color: simple.selected ? "#cce0ff" : "transparent" }
            Rectangle { x: 6; y: 4; width: 16; height: 16; radius: 3; color: "#4fb4f5" }
            Text { x: 28; anchors.verticalCenter: parent.verticalCenter; text: simple.entry.name }
        }
    }
}
)";

// Processor time of the calling thread only: waiting and work on other threads don't count. Only
// the difference of two readings means anything.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The objects of an item's tree: its items and every other object they own.
std::size_t objects_in(const QObject* object) {
    std::size_t count = 1;
    const auto* item = qobject_cast<const QQuickItem*>(object);
    for (const QObject* child : object->children()) {
        const auto* child_item = qobject_cast<const QQuickItem*>(child);
        // A child item that is both owned by this item and shown in it turns up in both lists. It
        // is left to the second loop, so that this item counts it once.
        if (!child_item || !item || child_item->parentItem() != item) count += objects_in(child);
    }
    if (item)
        for (const QQuickItem* child : item->childItems()) count += objects_in(child);
    return count;
}

// Takes a copy, so sorting leaves the caller's order alone. The values must not be empty, since n
// / 2 - 1 would wrap around. For 4, 1, 3, 2 the result is (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the first window is made, as Qt Quick chooses its backend once.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // The engine's window globals are made on first use, with the process's UI context.
    QQmlEngine engine;
    kvn::install_row_pictures(engine);
    // `--simple-rows`: a plain stand-in row instead of the program's own, to see the level's share.
    const bool simple_rows = app.arguments().contains(QStringLiteral("--simple-rows"));

    // Both line models get this one cell, so they work from the same grid of 24 px rows. The
    // engine and the models are declared before the QML root and thus outlive the items that use
    // them.
    auto cell = std::make_shared<kvn::LineLayoutCell>(
        kvn::LineLayoutCell{kvn::GridLines{scroll_entries, 1, static_cast<float>(scroll_row_height)}});
    kvn::LinesModel lines(cell);
    kvn::LineStepsModel steps(cell);
    kvn::EntryRowModel rows;
    std::vector<kvn::EntryRow> entries(scroll_entries);
    for (int i = 0; i < scroll_entries; ++i) {
        entries[static_cast<std::size_t>(i)].name = QStringLiteral("Eintrag %1 mit einem längeren Namen").arg(i);
        entries[static_cast<std::size_t>(i)].line = i;
    }
    rows.reset_rows(std::move(entries));
    lines.show_rows(&rows);

    QQmlComponent component(&engine);
    component.setData(scroll_qml, QUrl(QStringLiteral("qrc:/scroll_level.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // Set before the models are given, while the level has no entries, so that no rows of the
    // other kind are made and counted.
    root->setProperty("simple_rows", simple_rows);
    const auto give_models = [&](QQuickItem* level) {
        level->setProperty("rows", QVariant::fromValue<QObject*>(&rows));
        level->setProperty("lines", QVariant::fromValue<QObject*>(&lines));
        level->setProperty("line_steps", QVariant::fromValue<QObject*>(&steps));
        level->setProperty("lines_height", scroll_entries * scroll_row_height);
    };
    auto* level = root->property("level").value<QQuickItem*>();
    QElapsedTimer since_filled;
    since_filled.start();
    give_models(level);
    // Read from the first level and not renewed when a level is remade; only the scrolling run
    // uses it, and that run keeps its level.
    auto* body = level->property("body").value<QQuickItem*>();

    // `--first-frames N`: the level made anew N times, each time timed from its making to its
    // first frame, instead of the scrolling.
    const qsizetype first_frames_at = app.arguments().indexOf(QStringLiteral("--first-frames"));
    // Without the option, without a value after it or with a value that is no number, this is 0
    // and the program scrolls.
    const int first_frame_rounds = first_frames_at > 0 && first_frames_at + 1 < app.arguments().size()
                                       ? app.arguments().at(first_frames_at + 1).toInt()
                                       : 0;
    std::vector<double> made_wall;
    std::vector<double> made_cpu;
    std::vector<double> objects_per_row;
    std::size_t empty_level_objects = 0;
    // With N = 5, the frames of rounds -3 to -1 are passed over, rounds 0 to 4 are recorded, and
    // the step to 5 quits.
    int round = -3;  // the first rounds settle the window and the engine's caches
    // True while a level waits for its first frame; later frames of the same level are ignored.
    bool round_waits = true;
    double round_cpu = 0;
    int rows_before_round = 0;
    std::size_t objects_before_rows = 0;

    std::vector<double> frames;
    frames.reserve(scroll_frames);
    QElapsedTimer clock;
    int frame = -20;  // the first frames settle the window
    int rows_at_first_frame = -1;
    int rows_before_scroll = 0;
    double first_frame_ms = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        // Here -1 means that no frame has come yet, so this runs once, in either mode.
        if (rows_at_first_frame < 0) {
            rows_at_first_frame = root->property("rows_made").toInt();
            first_frame_ms = static_cast<double>(since_filled.nsecsElapsed()) / 1e6;
        }
        if (first_frame_rounds > 0) {
            if (!round_waits) return;
            round_waits = false;
            if (round >= 0 && round < first_frame_rounds) {
                made_wall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                // Both times are taken before the objects are counted, so that walking the tree
                // adds nothing to them.
                made_cpu.push_back(thread_cpu_ms() - round_cpu);
                const int made = root->property("rows_made").toInt() - rows_before_round;
                const std::size_t objects = objects_in(level);
                // If 30 rows brought 600 objects beyond those of the empty level, this adds 20. A
                // round without new rows is left out, as it would divide by zero.
                if (made > 0) objects_per_row.push_back(static_cast<double>(objects - objects_before_rows) / made);
                empty_level_objects = objects_before_rows;
            }
            if (++round >= first_frame_rounds) {
                app.quit();
                return;
            }
            // The next round after the frame is out, as an opening comes after the last.
            QTimer::singleShot(20, window, [&] {
                // The row count and both clocks are taken just before the remaking, so creating
                // the level belongs to the measured time.
                rows_before_round = root->property("rows_made").toInt();
                clock.start();
                round_cpu = thread_cpu_ms();
                QMetaObject::invokeMethod(root.get(), "remake_level");
                // The old pointer belongs to the dropped level. Counting before the models are set
                // gives the level's own objects, without rows.
                level = root->property("level").value<QQuickItem*>();
                objects_before_rows = objects_in(level);
                give_models(level);
                round_waits = true;
                window->requestUpdate();
            });
            return;
        }
        // Frame 0 only sets the starting points. Frames 1 to 1500 each add the time since the
        // previous frame, which makes 1500 values before the quit.
        if (frame == 0) rows_before_scroll = root->property("rows_made").toInt();
        if (frame == 0) clock.start();
        if (frame > 0) frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (frame > 0) clock.restart();
        if (++frame > scroll_frames) {
            app.quit();
            return;
        }
        QMetaObject::invokeMethod(body, "level_scroll_by", Q_ARG(QVariant, scroll_step));
        // Keeps the chain going: each handled frame asks for the next, and without this the run
        // would stall until the time limit.
        window->requestUpdate();
    });
    QTimer::singleShot(0, window, [window] { window->requestUpdate(); });
    // Ends a run after two minutes even if frames stop coming; the figures then cover what was
    // recorded so far.
    QTimer::singleShot(120000, &app, &QGuiApplication::quit);
    app.exec();

    if (first_frame_rounds > 0) {
        if (made_wall.empty()) {
            std::fprintf(stderr, "no level was made\n");
            return 1;
        }
        std::printf("%s rows, a level of %d entries made %zu times, from its making to its first frame: median %.2f ms "
                    "(min %.2f, max %.2f), on the UI thread's processor median %.2f ms (min %.2f); objects of the "
                    "level without rows %zu, per row made %.1f\n",
                    simple_rows ? "simple" : "menu item", scroll_entries, made_wall.size(), median(made_wall),
                    *std::min_element(made_wall.begin(), made_wall.end()),
                    *std::max_element(made_wall.begin(), made_wall.end()), median(made_cpu),
                    *std::min_element(made_cpu.begin(), made_cpu.end()), empty_level_objects,
                    objects_per_row.empty() ? 0.0 : median(objects_per_row));
        return 0;
    }
    if (frames.empty()) {
        std::fprintf(stderr, "no frames were drawn\n");
        return 1;
    }
    const FrameTimes times = frame_times(frames);
    // The viewport position is negated to print the distance as a positive number. Rows made
    // between the first frame and frame 0 appear in neither count, because the second one starts
    // at frame 0.
    std::printf("%s rows, level of %d entries, %zu frames scrolled by %.0f px: %.1f frames/s, mean %.2f ms, "
                "median %.2f ms, 99th %.2f ms, longest %.2f ms, scrolled to %.0f px; row widgets made: %d by the "
                "first frame (%.1f ms after the models were set), %d more while scrolling\n",
                simple_rows ? "simple" : "menu item", scroll_entries, frames.size(), scroll_step, times.per_second,
                times.mean, times.median, times.percentile_99, times.longest, -body->property("viewport_y").toDouble(),
                rows_at_first_frame, first_frame_ms, root->property("rows_made").toInt() - rows_before_scroll);
    return 0;
}
