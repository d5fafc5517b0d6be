// Icon files: SVG limits and where drawings with text are drawn, ICO images by edge, the tray
// squares, the "icon-wait" loads and the link overlay's worker. Fixtures are made here.

#include <QBuffer>
#include <QImage>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/window_globals.h"
#include "icons/icon_files.h"
#include "preview/preview_format.h"
#include "icons/icon_loader.h"
#include "icons/icon_wait.h"
#include "levels/level_icons.h"
#include "menu_test_support.h"
#include "placement_window_support.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// A red square drawing; with `text`, a text element too; padded with a comment to `size` bytes.
std::string icon_files_svg(bool text, std::size_t size = 0) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                      R"(<rect width="10" height="10" fill="#ff0000"/>)";
    if (text) svg += R"(<text x="1" y="9" font-size="8">K</text>)";
    std::string tail = "</svg>";
    if (size > svg.size() + tail.size() + 7) svg += "<!--" + std::string(size - svg.size() - tail.size() - 7, 'x') + "-->";
    return svg + tail;
}

TEST(IconFiles, SvgNames) {
    const std::pair<const char*, bool> cases[] = {
        {"/a/b.svg", true}, {"B.SVGZ", true},  {"c.Svg", true},  {".svg", false},  {"x.svg.png", false},
        {"..", false},      {"/", false},      {"noext", false}, {"d.svgx", false},
    };
    for (const auto& [path, svg] : cases) EXPECT_EQ(is_svg_path(path), svg) << path;
}

TEST(IconFiles, EntityExpansionIsCountedBeforeParsing) {
    EXPECT_EQ(svg_entity_expansion_size("<svg/>"), 6u);
    const std::string one = R"(<!DOCTYPE svg [<!ENTITY a "12345">]><svg>&a;&a;&amp;</svg>)";
    EXPECT_EQ(svg_entity_expansion_size(one), one.size() + 2 * 5);
    // Ten entities, each ten of the one before.
    std::string laughs = R"(<!DOCTYPE svg [<!ENTITY l0 "haha">)";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><svg>&l9;</svg>";
    EXPECT_GT(svg_entity_expansion_size(laughs), svg_icon_expanded_bytes);
    // Entities that refer to each other are counted over a bounded number of passes; the
    // SVG reader refuses such a document itself.
    const std::string cycle = R"(<!DOCTYPE s [<!ENTITY a "&b;"><!ENTITY b "&a;">]><s>&a;</s>)";
    EXPECT_GT(svg_entity_expansion_size(cycle), cycle.size());
}

TEST(IconFiles, SvgOnTheWorkerOrHandedToTheUiThread) {
    test::UiLoop loop;
    test::TempDir dir("kvn-icon-svg");
    test::write_file(dir / "plain.svg", icon_files_svg(false));
    test::write_file(dir / "text3000.svg", icon_files_svg(true, 3000));
    test::write_file(dir / "text5000.svg", icon_files_svg(true, 5000));
    test::write_file(dir / "packed.svgz", std::string("\x1f\x8b\x08\x00", 4) + std::string(40, '\0'));
    test::write_file(dir / "huge.svg", icon_files_svg(false, 300000));
    test::write_file(dir / "bomb.svg", R"(<!DOCTYPE svg [<!ENTITY a ")" + std::string(70000, 'a') +
                                           R"(">]><svg xmlns="http://www.w3.org/2000/svg">&a;&a;&a;&a;</svg>)");
    test::write_file(dir / "broken.svg", "<svg");

    std::string error;
    const IconAnswer plain = load_svg_icon(dir / "plain.svg", 24, error);
    ASSERT_FALSE(plain.image.isNull()) << error;
    EXPECT_EQ(plain.image.size(), QSize(24, 24));
    EXPECT_EQ(plain.image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(plain.image.pixelColor(12, 12), QColor(255, 0, 0));

    const IconAnswer small_text = load_svg_icon(dir / "text3000.svg", 24, error);
    EXPECT_TRUE(small_text.image.isNull());
    ASSERT_TRUE(small_text.svg_on_ui);
    // The UI thread draws from the bytes the worker read, even once the file is gone.
    std::filesystem::remove(dir / "text3000.svg");
    EXPECT_EQ(render_svg_icon(*small_text.svg_on_ui, 24).size(), QSize(24, 24));
    test::write_file(dir / "text3000.svg", icon_files_svg(true, 3000));
    EXPECT_FALSE(load_svg_icon(dir / "text5000.svg", 24, error).image.isNull());

    for (const char* failing : {"packed.svgz", "huge.svg", "bomb.svg", "broken.svg", "missing.svg"}) {
        const IconAnswer answer = load_svg_icon(dir / failing, 24, error);
        EXPECT_TRUE(answer.image.isNull() && !answer.svg_on_ui) << failing;
    }

    // Through the loader: a drawing with text reaches the row drawn on the UI thread.
    IconLoader loader;
    loader.load = [](const IconRequest& request, std::string& why, IconDecodeGate& gate) {
        return load_icon_file(request.load_path, request.edge, why, &gate);
    };
    QImage arrived;
    QObject::connect(&loader, &IconLoader::icon_arrived,
                     [&](const std::string&, const QImage& image) { arrived = image; });
    ASSERT_TRUE(loader.request(IconRequest{.key = "own:t", .load_path = dir / "text3000.svg",
                                           .target_path = dir / "text3000.svg", .edge = 20}));
    ASSERT_TRUE(loop.run_until([&] { return !arrived.isNull(); }));
    EXPECT_EQ(arrived.size(), QSize(20, 20));
}

// An image element that names a file is never followed (a pipe there would hold the thread that
// draws for good); one that holds its picture is drawn.
TEST(IconFiles, SvgImagesThatNameAFileAreNotDrawn) {
    test::TempDir dir("kvn-icon-svg-image");
    QImage green(10, 10, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(QString::fromStdString((dir / "green.png").string()), "PNG"));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    green.save(&out, "PNG");
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                             R"(width="10" height="10">)";
    const std::string file = (dir / "green.png").string();
    const std::string inside = head + R"(<image width="10" height="10" xlink:href=" data:image/png;base64,)" +
                               png.toBase64().toStdString() + R"("/></svg>)";
    const std::string named[] = {
        head + R"(<image width="10" height="10" xlink:href=")" + file + R"("/></svg>)",
        head + R"(<svg:image xmlns:svg="http://www.w3.org/2000/svg" width="10" height="10" href=")" + file +
            R"("/><text>K</text></svg>)",
    };
    const auto bytes = [](const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); };
    EXPECT_EQ(draw_svg_data(bytes(inside), 10, 10, false).pixelColor(5, 5), QColor(0, 255, 0));
    std::string error;
    int n = 0;
    for (const std::string& svg : named) {
        EXPECT_TRUE(svg_names_outside_image(bytes(svg))) << svg;
        EXPECT_TRUE(draw_svg_data(bytes(svg), 10, 10, false).isNull()) << svg;
        // Neither drawn on the worker nor handed to the UI thread, nor read under another name.
        const fs::path path = dir / ("named" + std::to_string(n++) + ".svg");
        test::write_file(path, svg);
        const IconAnswer answer = load_svg_icon(path, 10, error);
        EXPECT_TRUE(answer.image.isNull() && !answer.svg_on_ui) << svg;
        EXPECT_TRUE(decode_icon_bytes(bytes(svg), 10, error, "png").isNull()) << svg;
    }
}

// ICO data holding the given pictures as PNG images.
QByteArray icon_files_ico(const std::vector<QImage>& images) {
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        pngs.push_back(png);
    }
    QByteArray ico;
    const auto put16 = [&](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto put32 = [&](qint64 v) { put16(int(v & 0xffff)); put16(int((v >> 16) & 0xffff)); };
    put16(0);
    put16(1);
    put16(static_cast<int>(images.size()));
    qint64 offset = 6 + 16 * static_cast<qint64>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        ico.append(char(side >= 256 ? 0 : side)).append(char(side >= 256 ? 0 : side)).append('\0').append('\0');
        put16(1);
        put16(images[i].depth());
        put32(pngs[i].size());
        put32(offset);
        offset += pngs[i].size();
    }
    for (const auto& png : pngs) ico.append(png);
    return ico;
}

// ICO data of PNG images of the given sides, each filled with its own colour.
QByteArray icon_files_ico(const std::vector<std::pair<int, QColor>>& images) {
    std::vector<QImage> pictures;
    for (const auto& [side, colour] : images) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        pictures.push_back(image);
    }
    return icon_files_ico(pictures);
}

// ICO data of one bitmap image of one bit a pixel, `side` square: red above, blue below.
QByteArray icon_files_two_colour_bitmap_ico(int side) {
    QByteArray ico;
    const auto put16 = [&](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto put32 = [&](qint64 v) { put16(int(v & 0xffff)); put16(int((v >> 16) & 0xffff)); };
    const int stride = (side + 31) / 32 * 4;
    const qint64 bitmap_bytes = 40 + 8 + 2 * qint64{stride} * side;
    put16(0);
    put16(1);
    put16(1);
    ico.append(char(side)).append(char(side)).append(char(2)).append('\0');
    put16(1);
    put16(1);
    put32(bitmap_bytes);
    put32(22);
    put32(40);
    put32(side);
    put32(2 * side);  // the picture and its mask
    put16(1);
    put16(1);
    for (int i = 0; i < 6; ++i) put32(i == 4 ? 2 : 0);
    ico.append(QByteArray("\x00\x00\xff\x00\xff\x00\x00\x00", 8));  // red, blue
    for (int row = 0; row < side; ++row)  // from the bottom up
        ico.append(QByteArray(stride, row < side / 2 ? char(0xff) : '\0'));
    ico.append(QByteArray(qsizetype{stride} * side, '\0'));  // all opaque
    return ico;
}

TEST(IconFiles, IcoImagesByTheirHeaders) {
    const auto size_of = [](QByteArray data, qint64 offset) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return read_image_header_size(buffer, offset);
    };
    QByteArray bitmap(24, '\0');
    bitmap[0] = 40;
    bitmap[4] = 48;
    bitmap[8] = char(96);  // image and mask
    EXPECT_EQ(size_of(bitmap, 0), QSize(48, 48));
    QByteArray upside = bitmap;
    upside[8] = char(-96 & 0xff);
    upside[9] = upside[10] = upside[11] = char(0xff);
    EXPECT_EQ(size_of(upside, 0), QSize(48, 48));
    QByteArray core(24, '\0');
    core[0] = 12;
    core[4] = 16;
    core[6] = 32;
    EXPECT_EQ(size_of(core, 0), QSize(16, 16));
    QByteArray odd = bitmap;
    odd[0] = 8;
    EXPECT_FALSE(size_of(odd, 0));
    EXPECT_FALSE(size_of(bitmap, 1));  // fewer than 24 bytes left
    EXPECT_FALSE(size_of(bitmap, -1));
    QByteArray two = icon_files_ico({{16, Qt::red}, {48, Qt::blue}});
    EXPECT_EQ(size_of(two, 6 + 2 * 16), QSize(16, 16));

    QBuffer ico(&two);
    ico.open(QIODevice::ReadOnly);
    EXPECT_EQ(ico_image_for_edge(ico, 16), 0);
    EXPECT_EQ(ico_image_for_edge(ico, 32), 1);
    EXPECT_EQ(ico_image_for_edge(ico, 96), 1);  // none that big: the largest
    QByteArray junk("not an icon");
    QBuffer not_ico(&junk);
    not_ico.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ico_image_for_edge(not_ico, 16));

    test::UiLoop loop;
    test::TempDir dir("kvn-icon-ico");
    test::write_file(dir / "two.ico", std::string_view(two.constData(), static_cast<std::size_t>(two.size())));
    std::string error;
    const QImage small = load_custom_icon(dir / "two.ico", 16, error).image;
    ASSERT_EQ(small.size(), QSize(16, 16)) << error;
    EXPECT_EQ(small.pixelColor(8, 8), QColor(Qt::red));
    const QImage scaled = load_custom_icon(dir / "two.ico", 32, error).image;
    ASSERT_EQ(scaled.size(), QSize(32, 32)) << error;
    EXPECT_EQ(scaled.pixelColor(16, 16), QColor(Qt::blue));
    // A picture that only calls itself ICO is decoded for what it is.
    QImage green(40, 20, QImage::Format_ARGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString((dir / "fake.ico").native()), "PNG"));
    EXPECT_EQ(load_custom_icon(dir / "fake.ico", 16, error).image.size(), QSize(16, 8));
}

// Fitted to a smaller edge, an ICO image of one bit a pixel keeps its own two colours, as a
// bitmap and as a PNG inside the ICO.
TEST(IconFiles, OneBitIcoImagesKeepTheirColoursWhenFitted) {
    test::UiLoop loop;
    test::TempDir dir("kvn-icon-ico-mono");
    QImage two(48, 48, QImage::Format_Mono);
    two.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    two.fill(0);
    for (int y = 24; y < 48; ++y)
        for (int x = 0; x < 48; ++x) two.setPixel(x, y, 1);
    for (const auto& [name, ico] : {std::pair{"bitmap.ico", icon_files_two_colour_bitmap_ico(48)},
                                    std::pair{"png.ico", icon_files_ico(std::vector<QImage>{two})}}) {
        test::write_file(dir / name, std::string_view(ico.constData(), static_cast<std::size_t>(ico.size())));
        std::string error;
        const QImage icon = load_custom_icon(dir / name, 16, error).image;
        ASSERT_EQ(icon.size(), QSize(16, 16)) << name << ": " << error;
        for (const int x : {0, 7, 15}) {
            EXPECT_EQ(icon.pixelColor(x, 3).name().toStdString(), "#ff0000") << name << " at " << x;
            EXPECT_EQ(icon.pixelColor(x, 12).name().toStdString(), "#0000ff") << name << " at " << x;
        }
    }
}

TEST(IconFiles, TraySquare) {
    QImage wide(128, 64, QImage::Format_ARGB32);
    wide.fill(QColor(0, 0, 255, 128));
    const QImage square = square_icon_64(wide);
    ASSERT_EQ(square.size(), QSize(64, 64));
    EXPECT_EQ(square.format(), QImage::Format_RGBA8888);
    for (const int row : {15, 16, 47, 48}) {
        const QColor pixel = QColor::fromRgba(square.pixel(32, row));
        if (row >= 16 && row <= 47)
            EXPECT_EQ(pixel, QColor(0, 0, 255, 128)) << row;
        else
            EXPECT_EQ(pixel.alpha(), 0) << row;
    }
    // Colours are weighted by alpha: a transparent pixel's colour does not bleed.
    QImage half(2, 2, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 0));
    half.setPixelColor(0, 0, QColor(0, 255, 0, 255));
    const QImage mixed = square_icon_64(half.scaled(128, 128).copy(0, 0, 128, 128));
    EXPECT_EQ(QColor::fromRgba(mixed.pixel(0, 0)), QColor(0, 255, 0, 255));
    EXPECT_EQ(QColor::fromRgba(mixed.pixel(63, 63)).alpha(), 0);
    EXPECT_EQ(square_icon_64(QImage()).pixel(32, 32), 0u);
}

TEST(IconWait, ASlowIconKeepsTheBuiltInOneUntilItArrives) {
    test::UiLoop loop;
    std::mutex lock;
    std::condition_variable released;
    bool go = false;
    QObject context;
    QImage shown;
    bool started = false;
    const std::string log = test::logged([&] {
        started = start_icon_wait(
            &context,
            [&]() -> IconAnswer {
                std::unique_lock guard(lock);
                released.wait(guard, [&] { return go; });
                QImage picture(32, 16, QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::yellow);
                return picture;
            },
            {.patience = std::chrono::milliseconds(1000)}, [&](const QImage& picture) { shown = picture; });
        ASSERT_TRUE(started);
        // The caller returned at once; after the patience the wait is logged and nothing shown.
        ASSERT_TRUE(loop.run_until([&] { return false; }, std::chrono::milliseconds(1300)) == false);
        EXPECT_TRUE(shown.isNull());
        {
            const std::lock_guard guard(lock);
            go = true;
        }
        released.notify_all();
        ASSERT_TRUE(loop.run_until([&] { return !shown.isNull(); }));
    });
    EXPECT_NE(log.find("Kein Symbol nach 1 s, das eingebaute bleibt"), std::string::npos) << log;
    EXPECT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(QColor::fromRgba(shown.pixel(32, 32)), QColor(Qt::yellow));
    EXPECT_EQ(QColor::fromRgba(shown.pixel(32, 10)).alpha(), 0);

    // An answer for a context that is gone is dropped.
    bool late = false;
    {
        QObject gone;
        ASSERT_TRUE(start_icon_wait(
            &gone, [] { return IconAnswer(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)); }, {},
            [&](const QImage&) { late = true; }));
    }
    loop.settle();
    EXPECT_FALSE(late);
}

// Tray and program icons load beside the start's preparation of the first opening: below the
// caller's priority, which stays as it was.
TEST(IconWait, TheLoadRunsBelowTheCallersPriority) {
    test::UiLoop loop;
    const int caller = test::own_thread_nice();
    std::atomic<int> loader{-100};
    QObject context;
    bool shown = false;
    ASSERT_TRUE(start_icon_wait(
        &context,
        [&] {
            loader = test::own_thread_nice();
            return IconAnswer(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));
        },
        {}, [&](const QImage&) { shown = true; }));
    ASSERT_TRUE(loop.run_until([&] { return shown; }));
    EXPECT_EQ(loader.load(), std::min(caller + 10, 19));
    EXPECT_EQ(test::own_thread_nice(), caller);
}

TEST(IconWait, ProgramIconFromTheConfigurationFolder) {
    test::UiLoop loop;
    test::TempDir dir("kvn-icon-app");
    QObject context;
    Config config = config_default_values();
    EXPECT_FALSE(load_app_icon(config, dir.path(), &context, [](const QImage&) {}));  // built in

    config.app_icon = AppIcon::custom;
    fs::create_directory(dir / "app-symbol.d");  // not a regular file
    EXPECT_FALSE(find_app_symbol(dir.path()));
    test::TempDir with_file("kvn-icon-app");
    test::write_file(with_file / "app-symbol.svg", icon_files_svg(true));
    EXPECT_EQ(find_app_symbol(with_file.path()), with_file / "app-symbol.svg");
    int answers = 0;
    int told_none = 0;
    QImage shown;
    ASSERT_TRUE(load_app_icon(config, dir.path(), &context, [&](const QImage&) { ++answers; }));
    // The settings window must learn that there is none, to open the file dialog.
    ASSERT_TRUE(load_app_icon(config, dir.path(), &context,
                              [&](const QImage& picture) { told_none += picture.isNull() ? 1 : 100; },
                              {.tell_none = true}));
    ASSERT_TRUE(load_app_icon(config, with_file.path(), &context, [&](const QImage& picture) { shown = picture; }));
    // Each load's receiver goes once its worker answered.
    ASSERT_TRUE(loop.run_until([&] { return context.children().isEmpty(); }));
    EXPECT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(answers, 0);  // no file: nothing replaces the built-in icon
    EXPECT_EQ(told_none, 1);

    OtherRoot menu;
    menu.icon = MenuIcon::custom;
    EXPECT_FALSE(load_root_icon(menu, &context, [](const QImage&) {}));  // no file named
    menu.icon_file = with_file / "app-symbol.svg";
    shown = {};
    ASSERT_TRUE(load_root_icon(menu, &context, [&](const QImage& picture) { shown = picture; }));
    ASSERT_TRUE(loop.run_until([&] { return !shown.isNull(); }));
    // A file named but gone: the tray learns it, to show the program's icon instead.
    menu.icon_file = dir.path() / "gone.png";
    int gone = 0;
    ASSERT_TRUE(load_root_icon(menu, &context, [&](const QImage& picture) { gone += picture.isNull() ? 1 : 100; },
                               {.tell_none = true}));
    ASSERT_TRUE(loop.run_until([&] { return gone != 0; }));
    EXPECT_EQ(gone, 1);
}

TEST(IconWait, LinkOverlayFollowsTheLatestEdge) {
    test::UiLoop loop;
    App app;
    ASSERT_TRUE(test::placement_menu_window(app));
    test::set_menu_config(app, config_default_values());
    connect_level_icons(app.menu.levels());
    IconLoader* const loader = app.menu.levels().icons().get();
    MenuGlobals& globals = *app.menu.levels().menu_window()->globals()->menu_globals;
    QImage stale(8, 8, QImage::Format_ARGB32_Premultiplied);
    stale.fill(Qt::black);
    globals.set_link_overlay_picture(stale);

    // Asking for icons starts the overlay's worker once per edge; links then draw their own badge.
    request_level_icons(app.menu.levels(), 0);
    const auto generation = loader->state().link_overlay_generation;
    EXPECT_EQ(generation, 1u);
    ASSERT_TRUE(loop.run_until([&] { return globals.link_overlay_width() == 0; }));
    request_level_icons(app.menu.levels(), 0);
    EXPECT_EQ(loader->state().link_overlay_generation, generation);

    // An older worker's answer changes nothing.
    globals.set_link_overlay_picture(stale);
    start_link_overlay_thread(app.menu.levels(), *loader, loader->state().overlay_edge + 1);
    deliver_link_overlay(app.menu.levels(), generation, QImage());
    EXPECT_EQ(globals.link_overlay_width(), 8);
    ASSERT_TRUE(loop.run_until([&] { return globals.link_overlay_width() == 0; }));

    Config off = config_default_values();
    off.show_link_overlay = false;
    test::set_menu_config(app, off);
    start_link_overlay_thread(app.menu.levels(), *loader, 99);
    EXPECT_EQ(loader->state().link_overlay_generation, generation + 1);
}

}  // namespace
}  // namespace kvn
