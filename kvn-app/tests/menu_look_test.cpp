/*
 * Checks how a configuration becomes the sizes and switches of the menu, and how its background
 * picture is read and handed to the UI thread. The settings tests change a Config, have it
 * computed or applied and compare the numbers. The picture tests first read files directly, then
 * follow a loader from load() through its thread body to the picture_ready signal. FakeThreads
 * holds such bodies back until a test runs them; the last test uses the loader's own thread. An
 * image that is null in the signal means that no picture is to be shown.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "globals/window_globals.h"
#include "levels/levels.h"
#include "menu_look/background_picture.h"
#include "menu_look/look_settings.h"
#include "test_support.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"

namespace fs = std::filesystem;
using namespace kvn;
using kvn::test::logged;
using kvn::test::TempDir;
using kvn::test::write_file;

// --- size and look settings ---

TEST(MenuLookSettings, DefaultsGiveTheBaseSizes) {
    // The second argument selects touch operation. These sizes are the base for the percentages in
    // the other tests: 70 % of the row height of 26 gives 18.
    const MenuLook look = compute_menu_look(default_config(), false);
    EXPECT_EQ(look.row_height, 26);
    EXPECT_EQ(look.heading_height, 26);
    EXPECT_EQ(look.level_width, 300);
    EXPECT_EQ(look.icon_size, 18);
    EXPECT_EQ(look.font_size, 13);
    EXPECT_EQ(look.scroll_gap, 15);
    EXPECT_EQ(look.entries_per_line, 1u);
}

TEST(MenuLookSettings, OutOfRangeSettingsAreClamped) {
    // Each case pairs a value beyond a limit with the limit itself, and both must give the same
    // look: a size of 20 counts as 50, one of 400 as 300. No pixel results have to be written down
    // this way. The touch bar's percentage is tried with touch on.
    struct Case {
        const char* what;
        std::function<void(Config&, std::uint32_t)> set;
        std::uint32_t given, used;
        bool touch = false;
    };
    const Case cases[] = {
        {"size low", [](Config& c, std::uint32_t v) { c.size_percent = v; }, 20, 50},
        {"size high", [](Config& c, std::uint32_t v) { c.size_percent = v; }, 400, 300},
        {"row low", [](Config& c, std::uint32_t v) { c.row_height_percent = v; }, 60, 70},
        {"row high", [](Config& c, std::uint32_t v) { c.row_height_percent = v; }, 250, 200},
        {"icon low", [](Config& c, std::uint32_t v) { c.icon_size_percent = v; }, 40, 50},
        {"icon high", [](Config& c, std::uint32_t v) { c.icon_size_percent = v; }, 250, 200},
        {"width low", [](Config& c, std::uint32_t v) { c.width_max_percent = v; }, 40, 50},
        {"width high", [](Config& c, std::uint32_t v) { c.width_max_percent = v; }, 400, 300},
        {"bar low", [](Config& c, std::uint32_t v) { c.scroll_bar_width_pixels = v; }, 3, 8},
        {"bar high", [](Config& c, std::uint32_t v) { c.scroll_bar_width_pixels = v; }, 50, 40},
        {"touch bar low", [](Config& c, std::uint32_t v) { c.scroll_bar_width_percent_touch = v; }, 50, 100, true},
        {"touch bar high", [](Config& c, std::uint32_t v) { c.scroll_bar_width_percent_touch = v; }, 400, 300, true},
    };
    for (const Case& c : cases) {
        Config given = default_config(), used = default_config();
        // The row height also bounds the icon. In a row of 26 pixels, icons of 200 and 250 % would
        // both be cut to fit, and a missing clamp would go unnoticed. In a row of 52 pixels, 250 %
        // of 18 is 45 and has room. Set before c.set(), so that the row cases can overwrite it.
        given.row_height_percent = used.row_height_percent = 200;  // room for big icons
        c.set(given, c.given);
        c.set(used, c.used);
        const MenuLook a = compute_menu_look(given, c.touch), b = compute_menu_look(used, c.touch);
        EXPECT_EQ(a.row_height, b.row_height) << c.what;
        EXPECT_EQ(a.level_width, b.level_width) << c.what;
        EXPECT_EQ(a.icon_size, b.icon_size) << c.what;
        EXPECT_EQ(a.scroll_gap, b.scroll_gap) << c.what;
    }
}

TEST(MenuLookSettings, IconsBorderGapsAndGrid) {
    Config config = default_config();
    // The row shrinks to 18 pixels, while 200 % of the icon size would be 36. The icon is cut to
    // 14, which leaves 4 pixels of the row.
    config.row_height_percent = 70;
    config.icon_size_percent = 200;
    MenuLook look = compute_menu_look(config, false);
    EXPECT_EQ(look.row_height, 18);
    EXPECT_EQ(look.icon_size, 14);

    // The allowance stays between 1 and 4: a border of 0 still counts as 1 and one of 9 as 4. With
    // a gap setting of 0 the next level moves back by just that much.
    for (auto [border, allowance] : {std::pair{0u, 1.0f}, {1u, 1.0f}, {4u, 4.0f}, {9u, 4.0f}}) {
        config = default_config();
        config.border_width_pixels = border;
        config.submenu_gap_pixels = 0;
        look = compute_menu_look(config, false);
        EXPECT_EQ(look.border_allowance, allowance) << border;
        EXPECT_EQ(look.submenu_gap, -allowance) << border;  // levels share their border line
    }
    config = default_config();
    config.submenu_gap_pixels = 35;
    EXPECT_EQ(compute_menu_look(config, false).submenu_gap, 20);
    // The gap of 35 is still set here. Its result of 0 shows that it does not count once levels
    // overlap, and the offset of 5 is raised to 20.
    config.appear_next_to_previous_menu = false;
    config.overlapping_offset_pixels = 5;
    EXPECT_EQ(compute_menu_look(config, false).overlap_offset, 20);
    EXPECT_EQ(compute_menu_look(config, false).submenu_gap, 0);

    config = default_config();
    config.icon_only = true;
    EXPECT_EQ(compute_menu_look(config, false).entries_per_line, 8u);  // floor(276 / 32)
}

TEST(MenuLookSettings, ApplyReportsChangesOnceAndSetsTheGlobals) {
    MenuMetrics metrics;
    MenuGlobals globals(nullptr);
    Config config = default_config();
    config.tray_menu_hidden = {"open_folder"};
    config.separators = Separators::off;
    // The result tells whether anything changed. The first call fills the fresh metrics and
    // globals, the second finds the same values and answers false.
    EXPECT_TRUE(apply_menu_look_settings(metrics, &globals, config));
    EXPECT_FALSE(apply_menu_look_settings(metrics, &globals, config));
    EXPECT_FALSE(globals.open_folder_key_shown());
    EXPECT_FALSE(globals.show_separators());
    EXPECT_EQ(globals.scroll_bar_width(), 15);
    EXPECT_EQ(metrics.row_height, 26);
    config.border_width_pixels = 4;
    EXPECT_TRUE(apply_menu_look_settings(metrics, &globals, config));
    // The header's keys follow the size setting, not the desktop's text scale.
    config.size_percent = 60;
    // The factor stays 0.6 and does not become 0.9, which the text scale of 1.5 would make of it.
    config.scale_factor = 1.5f;
    apply_menu_look_settings(metrics, &globals, config);
    EXPECT_FLOAT_EQ(globals.size_factor(), 0.6);
    // Below the limit of 50 %, so the factor is 0.5 and not 0.2.
    config.size_percent = 20;
    apply_menu_look_settings(metrics, &globals, config);
    EXPECT_FLOAT_EQ(globals.size_factor(), 0.5);
}

// --- background picture ---

namespace {

// The extension of the path selects the file format, and a file already there is replaced, which
// the loader tests use to change a picture. With alpha the fill is partly transparent.
fs::path save_picture(const fs::path& path, int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(10, 20, 30, 100) : QColor(10, 20, 30));
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

Config with_background(fs::path picture) {
    Config config = default_config();
    config.background_image = std::move(picture);
    return config;
}

// Keeps the thread bodies until `run_all` runs them on the calling thread; refuses while
// `refuse` is set. What a body posts arrives with the next turn of the UI loop.
struct FakeThreads {
    // Counts the accepted starts; a refused one is not included.
    int started = 0;
    bool refuse = false;
    std::vector<std::function<void()>> bodies;
    // The returned function keeps a pointer to this object, so the FakeThreads has to outlive the
    // loader. The tests declare it first, and it is therefore destroyed last.
    BackgroundPictureLoader::StartThread starter() {
        return [this](std::string, std::function<void()> body) {
            if (refuse) return false;
            ++started;
            bodies.push_back(std::move(body));
            return true;
        };
    }
    void run_all() {
        // The bodies are moved out before they run: one that led to a new start would otherwise
        // append to the list being walked. Such a start waits for the next run_all().
        auto kept = std::move(bodies);
        bodies.clear();
        for (auto& body : kept) body();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(BackgroundPicture, DecodesBoundedAndByContents) {
    TempDir dir;
    // The larger side is brought down to 2048 and the other follows: 1000 * 2048 / 4000 = 512. A
    // picture without transparency comes back with three bytes a pixel, one with it with four.
    auto wide = read_background_picture(save_picture(dir.path() / "wide.png", 4000, 1000, false));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->size(), QSize(2048, 512));
    EXPECT_EQ(wide->format(), QImage::Format_RGB888);

    auto clear = read_background_picture(save_picture(dir.path() / "clear.png", 10, 10, true));
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->format(), QImage::Format_RGBA8888);

    // A PNG under a JPEG name is read by its contents.
    fs::rename(dir.path() / "clear.png", dir.path() / "named.jpg");
    EXPECT_TRUE(read_background_picture(dir.path() / "named.jpg").has_value());

    write_file(dir.path() / "broken.png", "not a picture");
    // Damaged and missing files both give a result without a value.
    EXPECT_FALSE(read_background_picture(dir.path() / "broken.png").has_value());
    EXPECT_FALSE(read_background_picture(dir.path() / "missing.png").has_value());
}

// A drawing is shown from its own data; one whose image names another file is refused without
// that file being read.
TEST(BackgroundPicture, DrawingsBringTheirOwnImages) {
    TempDir dir;
    write_file(dir.path() / "own.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
               "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/></svg>");
    auto own = read_background_picture(dir.path() / "own.svg");
    ASSERT_TRUE(own.has_value()) << own.error();
    EXPECT_EQ(own->size(), QSize(40, 20));
    // The size alone could come from the width and height attributes; the pixel in the middle
    // shows that the rectangle was drawn.
    EXPECT_EQ(own->pixelColor(20, 10).name().toStdString(), "#ff0000");

    // This picture really exists and can be read, so the refusals below do not come from a missing
    // file.
    save_picture(dir.path() / "outside.png", 40, 20, false);
    const std::string outside = (dir.path() / "outside.png").string();
    // The same picture as an absolute path, relative to the drawing and as a file URL, then one on
    // the web.
    for (const std::string& href :
         std::vector<std::string>{outside, "outside.png", "file://" + outside, "https://example.org/x.png"}) {
        write_file(dir.path() / "names.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" "
                   "height=\"20\"><image xlink:href=\"" + href + "\" width=\"40\" height=\"20\"/></svg>");
        const auto named = read_background_picture(dir.path() / "names.svg");
        ASSERT_FALSE(named.has_value()) << href;
        // The exact text tells this refusal from a drawing that merely could not be decoded.
        EXPECT_EQ(named.error(), "SVG mit Bild aus einer anderen Datei") << href;
    }
}

// Reduced to its largest side, a picture of one bit a pixel keeps its own two colours.
TEST(BackgroundPicture, OneBitPicturesKeepTheirColoursWhenReduced) {
    TempDir dir;
    QImage two(4096, 1024, QImage::Format_Mono);
    // The pixels of this format are indexes into the table, so fill(0) makes the whole picture
    // red, and index 1 turns the lower half blue.
    two.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    two.fill(0);
    for (int y = 512; y < 1024; ++y)
        for (int x = 0; x < 4096; ++x) two.setPixel(x, y, 1);
    ASSERT_TRUE(two.save(QString::fromStdString((dir.path() / "two.png").string())));
    auto picture = read_background_picture(dir.path() / "two.png");
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->size(), QSize(2048, 512));
    // Halved in size, the picture changes colour at row 256. Rows 10 and 500 are far from there,
    // so smoothing cannot mix the colours; the columns cover both edges and the middle.
    for (const int x : {0, 1, 1024, 2047}) {
        EXPECT_EQ(picture->pixelColor(x, 10).name().toStdString(), "#ff0000") << x;
        EXPECT_EQ(picture->pixelColor(x, 500).name().toStdString(), "#0000ff") << x;
    }
}

TEST(BackgroundPicture, RequestsFollowTheSettingAndTheFile) {
    kvn::test::UiLoop loop;
    TempDir dir;
    save_picture(dir.path() / "a.png", 4, 4, false);
    FakeThreads threads;
    std::vector<QImage> applied;
    // The path serves for its folder, against which relative picture names are resolved. The test
    // creates no config.toml.
    auto loader = BackgroundPictureLoader::create(dir.path() / "config.toml", threads.starter());
    QObject::connect(loader.get(), &BackgroundPictureLoader::picture_ready, [&](const QImage& p) { applied.push_back(p); });
    loader->load(with_background("a.png"));  // relative to the configuration's folder
    EXPECT_FALSE(loader->request());  // the file is looked at on the thread, not here
    threads.run_all();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].size(), QSize(4, 4));
    ASSERT_TRUE(loader->request());
    EXPECT_EQ(loader->request()->path, dir.path() / "a.png");

    // The load may start a thread body again, but no second signal must follow.
    loader->load(with_background("a.png"));  // the file shown, unchanged: not decoded again
    threads.run_all();
    EXPECT_EQ(applied.size(), 1u);

    save_picture(dir.path() / "a.png", 8, 8, false);  // another size: a new picture
    loader->load(with_background("a.png"));
    threads.run_all();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].size(), QSize(8, 8));

    const int started = threads.started;
    loader->load(default_config());  // cleared: removed at once, no thread
    EXPECT_EQ(threads.started, started);
    // The signal came within load() itself, as run_all() is not called after clearing.
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_TRUE(applied.back().isNull());
}

TEST(BackgroundPicture, RefusedThreadIsRetriedOnTheNextApply) {
    TempDir dir;
    save_picture(dir.path() / "a.png", 4, 4, false);
    FakeThreads threads;
    auto loader = BackgroundPictureLoader::create(dir.path() / "config.toml", threads.starter());
    threads.refuse = true;
    // The refusal is logged during load(). request() stays empty, so the next load() with the same
    // setting tries again instead of taking the picture for loaded.
    const std::string log = logged([&] { loader->load(with_background("a.png")); });
    EXPECT_NE(log.find("Hintergrundbild nicht geladen: "), std::string::npos) << log;
    EXPECT_FALSE(loader->request());
    threads.refuse = false;
    loader->load(with_background("a.png"));
    // The one accepted start is the second attempt. Its body is never run, so this test needs no
    // event loop.
    EXPECT_EQ(threads.started, 1);
}

TEST(BackgroundPicture, OnlyTheCurrentResultIsShownAndErrorsAreLogged) {
    kvn::test::UiLoop loop;
    TempDir dir;
    save_picture(dir.path() / "a.png", 4, 4, false);
    save_picture(dir.path() / "b.png", 6, 6, false);
    FakeThreads threads;
    std::vector<QImage> applied;
    auto loader = BackgroundPictureLoader::create(dir.path() / "config.toml", threads.starter());
    QObject::connect(loader.get(), &BackgroundPictureLoader::picture_ready, [&](const QImage& p) { applied.push_back(p); });
    loader->load(with_background("a.png"));
    // Asked for before the first body has run, so the result for a.png is out of date when it
    // arrives. Without the check there would be two signals, the first with 4 by 4 pixels.
    loader->load(with_background("b.png"));
    threads.run_all();  // both answer: the earlier one is dropped
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].size(), QSize(6, 6));

    write_file(dir.path() / "b.png", "damaged");
    loader->load(with_background("b.png"));
    const std::string log = logged([&] { threads.run_all(); });
    EXPECT_NE(log.find("Hintergrundbild nicht geladen (" + (dir.path() / "b.png").string() + "): "), std::string::npos) << log;
    ASSERT_EQ(applied.size(), 2u);
    // A picture that can no longer be read takes the shown one away; the 6 by 6 image does not
    // stay.
    EXPECT_TRUE(applied[1].isNull());
}

TEST(BackgroundPicture, DecodedOnItsThreadAndDeliveredToTheUiThread) {
    kvn::test::UiLoop loop;
    TempDir dir;
    save_picture(dir.path() / "a.png", 3000, 100, true);
    QImage shown;
    // Without a starter the loader uses a real thread.
    auto loader = BackgroundPictureLoader::create(dir.path() / "config.toml");
    // Connected without a receiver object, the lambda runs on the thread that emits the signal.
    // shown has no lock, so the test relies on the loader emitting on this thread.
    QObject::connect(loader.get(), &BackgroundPictureLoader::picture_ready, [&](const QImage& p) { shown = p; });
    loader->load(with_background(dir.path() / "a.png"));
    // Turning the loop lets the result arrive. The width of 3000 is again reduced to 2048, and the
    // transparency is kept.
    ASSERT_TRUE(loop.run_until([&] { return !shown.isNull(); }));
    EXPECT_EQ(shown.width(), 2048);
    EXPECT_EQ(shown.format(), QImage::Format_RGBA8888);
}
