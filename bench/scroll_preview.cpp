// Scrolls a preview of 10,000 text lines in the program's own preview window and reports
// frames per second and the longest frame. Run under a display (Xvfb) with
// QT_QUICK_BACKEND=software, as the program draws. `--prose` shows the lines as wrapped prose
// instead of numbered code lines.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame_times.h"
#include "preview_window/preview_model.h"
#include "preview_window/preview_window.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace {

constexpr int scroll_lines = 10000;
constexpr double scroll_step = 7;  // px per frame, not a divisor of the line height
constexpr int scroll_frames = 1500;

// The window's events go nowhere: only its frames are timed.
struct Unheard final : kvn::PreviewWindowEvents {
    void window_frame_drawn() override {}
    void window_pointer_left() override {}
    void window_resized() override {}
    void window_moved() override {}
    void window_close_asked() override {}
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const bool prose = app.arguments().contains(QStringLiteral("--prose"));

    kvn::PreviewModel model;
    Unheard unheard;
    auto built = kvn::build_preview_window(model, unheard);
    if (!built) {
        std::fprintf(stderr, "%s\n", built.error().c_str());
        return 1;
    }
    QQuickWindow* window = (*built)->window();
    QStringList lines;
    lines.reserve(scroll_lines);
    int longest = 0;
    for (int i = 0; i < scroll_lines; ++i) {
        lines.push_back(QStringLiteral("%1  Zeile %2 mit etwas Text, der sich über die Breite zieht: a = b + c * %3;")
                            .arg(i % 7 == 0 ? QStringLiteral("//") : QStringLiteral("  "))
                            .arg(i)
                            .arg(i * 31 % 1000));
        longest = std::max(longest, static_cast<int>(lines.back().size()));
    }
    QElapsedTimer since_filled;
    since_filled.start();
    model.set_entry_name(QStringLiteral("lang.txt"));
    model.set_view_mode(prose ? 1 : 2);
    model.set_line_number_digits(5);
    model.set_longest_line(longest);
    model.set_text_rows(lines);
    if (auto shown = (*built)->show(); !shown) {
        std::fprintf(stderr, "%s\n", shown.error().c_str());
        return 1;
    }
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("textList"));
    if (!list) {
        std::fprintf(stderr, "no text list\n");
        return 1;
    }

    std::vector<double> frames;
    frames.reserve(scroll_frames);
    QElapsedTimer clock;
    int frame = -20;  // the first frames settle the window; they scroll too
    double first_frame_ms = 0;
    double y = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (first_frame_ms == 0) first_frame_ms = static_cast<double>(since_filled.nsecsElapsed()) / 1e6;
        if (frame == 0) clock.start();
        if (frame > 0) {
            frames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            clock.restart();
        }
        if (++frame > scroll_frames) {
            app.quit();
            return;
        }
        // Every frame moves the view: a frame with nothing new is not drawn.
        y += scroll_step;
        list->setProperty("contentY", y);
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
    std::printf("%s, %d lines, %zu frames scrolled by %.0f px: %.1f frames/s, mean %.2f ms, median %.2f ms, "
                "99th %.2f ms, longest %.2f ms (frame %zu), scrolled to %.0f px; first frame %.1f ms after the lines were set\n",
                prose ? "prose" : "numbered lines", scroll_lines, frames.size(), scroll_step, times.per_second,
                times.mean, times.median, times.percentile_99, times.longest, times.longest_at,
                list->property("contentY").toDouble(), first_frame_ms);
    return 0;
}
