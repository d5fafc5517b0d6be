// Scrolls a level of 100,000 entries in a real window and reports frames per second and the
// longest frame. Run under a display (Xvfb) with QT_QUICK_BACKEND=software, as the program draws.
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
#include <cstdio>
#include <memory>
#include <vector>

#include "frame_times.h"
#include "level_ui/row_pictures.h"
#include "level_ui/level_models.h"
#include "texts/ui_context.h"
#include "window/window_root.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace {

constexpr int scroll_entries = 100000;
constexpr double scroll_row_height = 24;
constexpr double scroll_step = 7;  // px per frame, not a divisor of the row height
constexpr int scroll_frames = 1500;

const char* const scroll_qml = R"(
import QtQuick
import Korvelin
Window {
    id: root
    width: 320; height: 640; visible: true; color: "white"
    property alias level: level
    // Row widgets made, so that a level making its rows more than once shows in the figures.
    property int rows_made: 0
    LevelView {
        id: level
        level_width: 300; max_level_height: 620; content_height: 620; window_height: 640
        measure_row_height: 24; base_row_height: 24
        row_component: simple_rows ? simple_row : counted_row
    }
    property bool simple_rows: false
    Component {
        id: counted_row
        MenuItemRow { Component.onCompleted: root.rows_made++ }
    }
    Component {
        id: simple_row
        Item {
            property var entry; property real row_width; property real row_height
            property bool selected; property var icon_image; property bool has_own_icon
            property real icon_cell_width; property bool open_child; property bool held
            property bool show_selection; property bool opens_left; property bool reorder_enabled
            property bool selection_muted; property bool has_manual_order; property bool renaming
            property int edit_cursor; property bool drop_before; property bool drop_after
            property bool drop_into; property int context_menu_row; property bool arrow_badge
            property real drag_min_x; property real drag_max_x
            width: row_width; height: row_height
            Component.onCompleted: root.rows_made++
            Rectangle { anchors.fill: parent; anchors.margins: 1; radius: 4; color: parent.selected ? "#cce0ff" : "transparent" }
            Rectangle { x: 6; y: 4; width: 16; height: 16; radius: 3; color: "#4fb4f5" }
            Text { x: 28; anchors.verticalCenter: parent.verticalCenter; text: parent.entry ? parent.entry.name : "" }
        }
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // The engine's window globals are made on first use, with the process's UI context.
    QQmlEngine engine;
    kvn::install_row_pictures(engine);
    // `--simple-rows`: a plain stand-in row instead of the program's own, to see the level's share.
    const bool simple_rows = app.arguments().contains(QStringLiteral("--simple-rows"));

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
    root->setProperty("simple_rows", simple_rows);
    auto* level = root->property("level").value<QQuickItem*>();
    QElapsedTimer since_filled;
    since_filled.start();
    level->setProperty("rows", QVariant::fromValue<QObject*>(&rows));
    level->setProperty("lines", QVariant::fromValue<QObject*>(&lines));
    level->setProperty("line_steps", QVariant::fromValue<QObject*>(&steps));
    level->setProperty("lines_height", scroll_entries * scroll_row_height);
    auto* body = level->property("body").value<QQuickItem*>();

    std::vector<double> frames;
    frames.reserve(scroll_frames);
    QElapsedTimer clock;
    int frame = -20;  // the first frames settle the window
    int rows_at_first_frame = -1;
    int rows_before_scroll = 0;
    double first_frame_ms = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (rows_at_first_frame < 0) {
            rows_at_first_frame = root->property("rows_made").toInt();
            first_frame_ms = static_cast<double>(since_filled.nsecsElapsed()) / 1e6;
        }
        if (frame == 0) rows_before_scroll = root->property("rows_made").toInt();
        if (frame == 0) clock.start();
        if (frame > 0) frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (frame > 0) clock.restart();
        if (++frame > scroll_frames) {
            app.quit();
            return;
        }
        QMetaObject::invokeMethod(body, "level_scroll_by", Q_ARG(QVariant, scroll_step));
        window->requestUpdate();
    });
    QTimer::singleShot(0, window, [window] { window->requestUpdate(); });
    QTimer::singleShot(120000, &app, &QGuiApplication::quit);
    app.exec();

    if (frames.empty()) {
        std::fprintf(stderr, "no frames were drawn\n");
        return 1;
    }
    const FrameTimes times = frame_times(frames);
    std::printf("%s rows, level of %d entries, %zu frames scrolled by %.0f px: %.1f frames/s, mean %.2f ms, "
                "median %.2f ms, 99th %.2f ms, longest %.2f ms, scrolled to %.0f px; row widgets made: %d by the "
                "first frame (%.1f ms after the models were set), %d more while scrolling\n",
                simple_rows ? "simple" : "menu item", scroll_entries, frames.size(), scroll_step, times.per_second,
                times.mean, times.median, times.percentile_99, times.longest, -body->property("viewport_y").toDouble(),
                rows_at_first_frame, first_frame_ms, root->property("rows_made").toInt() - rows_before_scroll);
    return 0;
}
