// Space to the first preview content: the built-in preview opened for a text file, a
// picture, a mail and a ZIP archive, timed from the open to the content posted into the
// window's view-model (the window's first frame is not counted); then the picture reached
// by an arrow key from the text, until its picture is in the view-model. Warm: each case
// runs once before the timed rounds. Then the longest UI-thread stall while a large text, a
// large JPEG and a ZIP of many members open, and of the next Space after the large text; then
// the JPEG's full picture after a zoom to 1:1, and the first Space whose window is made anew.
// Draws with the software scene graph, as the program does. Needs a display (run under xvfb-run).
//   preview_open_bench [ROUNDS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/qt_main_thread.h"
#include "bench_loop.h"
#include "preview_window/preview_control.h"
#include "run/run_state.h"

namespace fs = std::filesystem;

namespace {

// No menus around the preview: it stands on a screen with room at its default size and tells
// nobody.
class NoMenus final : public kvn::PreviewHost {
public:
    std::uint32_t menu_window_id() const override { return 0; }
    kvn::PreviewPlacementInput placement_input(std::size_t) const override {
        kvn::PreviewPlacementInput in;
        in.work_area = kvn::ScreenRect{0, 0, 1920, 1080};
        return in;
    }
    std::optional<QString> title_for(std::size_t, const fs::path&) const override { return std::nullopt; }
    QImage cached_icon(std::size_t, const fs::path&) const override { return {}; }
    bool row_is_folder(std::size_t, const fs::path&) const override { return false; }
    void set_previewed_title(const QString&) override {}
    void open_entry(std::size_t, const fs::path&) override {}
    void pointer_left() override {}
    std::optional<std::uint64_t> folder_listing(const fs::path&) const override { return std::nullopt; }
};

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A stored ZIP archive with `count` small members, written without a helper tool.
std::string small_zip(int count) {
    auto le16 = [](unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto le32 = [&](unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    std::string local;
    std::string central;
    for (int i = 0; i < count; ++i) {
        const std::string name = "folder/file" + std::to_string(i) + ".txt";
        const unsigned offset = static_cast<unsigned>(local.size());
        const std::string common = le16(20) + le16(0) + le16(0) + le16(0) + le16(0x21) + le32(0) + le32(0) + le32(0) +
                                   le16(static_cast<unsigned>(name.size())) + le16(0);
        local += le32(0x04034b50) + common + name;
        central += le32(0x02014b50) + le16(0x31E) + common + le16(0) + le16(0) + le16(0) + le32(0x81A40000u) +
                   le32(offset) + name;
    }
    const std::string end = le32(0x06054b50) + le16(0) + le16(0) + le16(static_cast<unsigned>(count)) +
                            le16(static_cast<unsigned>(count)) + le32(static_cast<unsigned>(central.size())) +
                            le32(static_cast<unsigned>(local.size())) + le16(0);
    return local + central + end;
}

// The longest gap between ticks of a 1 ms timer on the UI thread: how long it stood still.
class StallProbe : public QObject {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        // From the start itself: a step run right after it counts too.
        last_ = 0;
        clock_.start();
        timer_.start();
    }
    double stop() {
        tick();
        timer_.stop();
        return longest_;
    }
    void tick() {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The software scene graph, as the program draws: it takes a picture's pixels on the UI thread.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    kvn::install_qt_main_thread_poster(&application);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    const fs::path dir = fs::temp_directory_path() / ("kvn-preview-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Zeile " + std::to_string(i) + ": ein wenig Text für die Vorschau\n";
    write_bytes(dir / "notes.txt", text);
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(QString::fromStdString((dir / "photo.png").string()));
    write_bytes(dir / "letter.eml",
                "From: Anna <anna@example.org>\r\nTo: Ben <ben@example.org>\r\nSubject: Treffen\r\n"
                "Date: Fri, 18 Dec 2026 10:00:00 +0100\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                    text.substr(0, 4000));
    write_bytes(dir / "bundle.zip", small_zip(300));
    std::string big;
    for (int i = 0; big.size() < 20u * 1024 * 1024; ++i)
        big += "Zeile " + std::to_string(i) + ": ein wenig Text für die Vorschau, etwas länger als sonst\n";
    write_bytes(dir / "large.txt", big);
    {
        // Noise, so the JPEG costs what a photograph costs to decode.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        std::uint32_t seed = 1;
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = qRgb((x / 16) & 0xFF, (y / 12) & 0xFF, static_cast<int>(seed >> 26));
            }
        }
        photo.save(QString::fromStdString((dir / "large.jpg").string()), "JPEG", 90);
    }
    write_bytes(dir / "many.zip", small_zip(10000));

    kvn::RunState run;
    kvn::Config config;
    config.space_preview = kvn::SpacePreview::builtin;
    run.replace_raw_config(std::move(config));
    kvn::PreviewTimings timings;
    timings.release = std::chrono::hours(1);
    NoMenus menus;
    kvn::PreviewControl control(run, menus, nullptr, nullptr, timings);
    // Every wait for events ends within 5 ms, so the loops below look at their clocks.
    QTimer wake;
    wake.start(5);

    auto open_once = [&](const fs::path& path) {
        const auto before = control.applied_results();
        QElapsedTimer clock;
        clock.start();
        control.show_preview(0, path);
        while (control.applied_results() == before)
            bench_handle_events();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        control.close_preview();
        return ms;
    };

    // The picture reached by an arrow key right after the text: its content waits for the
    // content delay, then the picture job decodes it.
    auto arrow_once = [&] {
        control.show_preview(0, dir / "notes.txt");
        QElapsedTimer clock;
        clock.start();
        control.show_preview(0, dir / "photo.png");
        while (!control.model()->is_picture())
            bench_handle_events();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        control.close_preview();
        return ms;
    };
    auto report = [&](const char* label, const auto& once) {
        once();
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) times.push_back(once());
        std::sort(times.begin(), times.end());
        std::printf("%-14s %10.2f %10.2f %10.2f\n", label, times[times.size() / 2], times[times.size() * 9 / 10],
                    times.back());
    };

    std::printf("Space to first content in the view-model, %d warm rounds (goal: under 100 ms)\n", rounds);
    std::printf("%-14s %10s %10s %10s\n", "file", "median ms", "p90 ms", "max ms");
    for (const char* name : {"notes.txt", "photo.png", "letter.eml", "bundle.zip"})
        report(name, [&] { return open_once(dir / name); });
    std::printf("An arrow key from the text to the picture, until the picture is in the view-model\n");
    report("photo.png", arrow_once);

    // Open, wait for the content and a settling while after it, and keep the longest stall.
    StallProbe probe;
    auto pump_for = [](int ms) {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < ms)
            bench_handle_events();
    };
    // From just before Space to 300 ms after its content, then closed.
    auto probed_open = [&](const fs::path& path) {
        const auto before = control.applied_results();
        probe.start();
        pump_for(5);
        control.show_preview(0, path);
        while (control.applied_results() == before)
            bench_handle_events();
        pump_for(300);
        const double ms = probe.stop();
        control.close_preview();
        pump_for(50);
        return ms;
    };
    auto stall_once = [&](const fs::path& path) {
        pump_for(20);
        return probed_open(path);
    };
    std::printf("The longest UI-thread stall from Space to 300 ms after the content is in the view-model\n");
    for (const char* name : {"large.txt", "large.jpg", "many.zip"})
        report(name, [&] { return stall_once(dir / name); });

    // The next Space after the large text: the small text's preview replaces its rows.
    auto next_once = [&] {
        const auto shown = control.applied_results();
        control.show_preview(0, dir / "large.txt");
        while (control.applied_results() == shown)
            bench_handle_events();
        pump_for(300);
        return probed_open(dir / "notes.txt");
    };
    std::printf("The longest UI-thread stall from the next Space after the large text to 300 ms after its content\n");
    report("notes.txt", next_once);

    // The first Space in a while: the window let go at the close is made anew.
    kvn::PreviewTimings letting_go = timings;
    letting_go.release = std::chrono::milliseconds(0);
    kvn::PreviewControl fresh(run, menus, nullptr, nullptr, letting_go);
    auto first_once = [&](bool stall) {
        pump_for(50);
        probe.start();
        QElapsedTimer clock;
        clock.start();
        fresh.show_preview(0, dir / "notes.txt");
        while (!fresh.window() || !fresh.window()->visible())
            bench_handle_events();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        pump_for(300);
        const double longest = probe.stop();
        fresh.close_preview();
        return stall ? longest : ms;
    };
    std::printf("The first Space with the window let go before, the text until its window is shown, and the\n"
                "longest UI-thread stall from Space to 300 ms after that\n");
    report("shown", [&] { return first_once(false); });
    report("its stall", [&] { return first_once(true); });

    // Space, the fitted picture, then a zoom to 1:1 until the full picture is in the view-model.
    auto full_once = [&](bool stall) {
        control.show_preview(0, dir / "large.jpg");
        while (control.model()->picture().isNull() || !control.model()->is_picture())
            bench_handle_events();
        pump_for(50);
        probe.start();
        QElapsedTimer clock;
        clock.start();
        control.zoom_toggle(0, 0);
        while (control.model()->picture().width() < 4000)
            bench_handle_events();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double longest = probe.stop();
        control.close_preview();
        pump_for(50);
        return stall ? longest : ms;
    };
    std::printf("A zoom to 1:1 on the fitted JPEG until its full picture is in the view-model (goal: under 100 ms)\n");
    report("full picture", [&] { return full_once(false); });
    report("its stall", [&] { return full_once(true); });
    fs::remove_all(dir);
    kvn::uninstall_qt_main_thread_poster();
    return 0;
}
