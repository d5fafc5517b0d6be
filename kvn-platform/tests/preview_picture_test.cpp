/*
 * Checks how a file becomes the picture of a preview: what is decoded at once, what is left to
 * jobs, and what ends as an SVG path, a thumbnail or icons. The fixture writes sample pictures
 * into a temporary folder before each test, and its request() builds the input that
 * plan_preview_picture turns into a plan. Other tests call the decoder and the size guard
 * directly, so a wrong size, format or refusal shows apart from the plan's choice. Files with
 * inflated sizes are put together byte by byte in the test that needs them.
 */
#include "desktop/preview_picture.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "desktop/thumbnails.h"
#include "platform_test_support.h"
#include "png_chunks.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::ScopedHome;
using test::TempDir;

// A PNG with only a header: its size is whatever the header claims.
std::string claimed_png(std::uint32_t width, std::uint32_t height) {
    // No image data stands between the two chunks, so a huge claim costs only a few bytes on disk.
    // Both chunks carry a matching CRC, so a refusal can be put down to the claimed size and not
    // to a damaged header.
    return std::string(test::png_signature) +
           test::png_chunk("IHDR", test::big_endian(width) + test::big_endian(height) + std::string("\x08\x02\0\0\0", 5)) +
           test::png_chunk("IEND", "");
}

// Google Test builds a new fixture object for each test, so a test may add files to the folder
// without disturbing the others.
class PreviewPictureTest : public testing::Test {
protected:
    void SetUp() override {
        // The lone dash makes Python read its program from standard input, where the heredoc feeds
        // it; the quotes around PY keep the shell from expanding anything inside. The samples come
        // in contrasting pairs: filled.png has an alpha channel but no clear pixel, while
        // clear.png has one half-clear pixel at (3, 4); plan.png has two palette colours and
        // page.png is plain black and white, both changing colour at row 300 of 600.
        const auto made = test::run_shell(std::string(test::system_python) + " - " + test::shell_quoted(root_.path().string()) +
                                          R"( <<'PY'
import sys
from PIL import Image, PngImagePlugin
out = sys.argv[1]
Image.new("RGB", (1000, 800), (10, 200, 30)).save(out + "/photo.png")
Image.new("RGBA", (40, 30), (10, 200, 30, 255)).save(out + "/filled.png")
clear = Image.new("RGBA", (40, 30), (10, 200, 30, 255))
clear.putpixel((3, 4), (200, 100, 50, 128))
clear.save(out + "/clear.png")
Image.new("RGB", (4000, 3000), (1, 2, 3)).save(out + "/large.jpg", quality=30)
turned = Image.new("RGB", (60, 20), (255, 0, 0))
exif = Image.Exif()
exif[0x0112] = 6
turned.save(out + "/turned.jpg", exif=exif)
plan = Image.new("P", (800, 600), 0)
plan.putpalette([255, 0, 0, 0, 0, 255])
plan.paste(1, (0, 300, 800, 600))
plan.save(out + "/plan.png", bits=1)
page = Image.new("1", (800, 600), 1)
page.paste(0, (0, 300, 800, 600))
page.save(out + "/page.png")
PY)");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its samples.
        ASSERT_EQ(made.status, 0) << "Pillow is needed (scripts/setup installs python3-pil)";
    }

    PictureRequest request(const fs::path& path, bool is_picture) const {
        PictureRequest r;
        r.path = path;
        // Drops the leading dot, so "photo.png" gives "png". Without an extension the string is
        // empty, and substr(1) on it would throw; hence the start at 0.
        r.extension = path.extension().string().substr(path.has_extension() ? 1 : 0);
        r.is_picture = is_picture;
        // False for folders and for paths that do not exist, which the last test relies on.
        r.readable = fs::is_regular_file(path);
        r.media_width = 400;
        r.media_height = 300;
        r.icon_size = 64;
        r.still_current = [] { return true; };
        return r;
    }

    TempDir root_{"kvn-preview-picture"};
    // Has to stay below root_: members are built in order of declaration, and this one takes its
    // path from root_. They go in reverse, so the folder outlasts the home inside it.
    ScopedHome home_{root_.path() / "home"};
};

TEST_F(PreviewPictureTest, SmallPicturesAreDecodedToFit) {
    const PicturePlan plan = plan_preview_picture(request(root_ / "photo.png", true));
    ASSERT_TRUE(std::holds_alternative<PicturePixels>(plan.picture));
    const auto& pixels = std::get<PicturePixels>(plan.picture);
    EXPECT_EQ(pixels.width, 1000u);
    EXPECT_EQ(pixels.height, 800u);
    // The tighter side decides: 400/1000 is 0.4 and 300/800 is 0.375, so 1000x800 becomes 375x300.
    EXPECT_EQ(pixels.image.size(), QSize(375, 300));
    EXPECT_EQ(pixels.image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(plan.picture_resolved);
    EXPECT_FALSE(plan.picture_job_path);
    EXPECT_FALSE(plan.icon_job);

    // The orientation is applied before the size is told; a small picture is never enlarged.
    const auto turned = decode_picture_to_fit(root_ / "turned.jpg", 400, 300, {});
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 20u);
    EXPECT_EQ(turned->height, 60u);
    EXPECT_EQ(turned->image.size(), QSize(20, 60));
    // Decoded smaller than stored: the size told stays the picture's own, turned.
    for (const auto& [name, box, whole, fitted] :
         {std::tuple{"turned.jpg", QSize(10, 10), QSize(20, 60), QSize(3, 10)},
          std::tuple{"large.jpg", QSize(400, 300), QSize(4000, 3000), QSize(400, 300)},
          std::tuple{"photo.png", QSize(500, 500), QSize(1000, 800), QSize(500, 400)}}) {
        // For turned.jpg the 20x60 picture shrinks by 60/10 = 6, which gives 3.33x10; the fraction
        // is dropped, leaving 3x10. The box is applied to the turned sides, not to the stored
        // 60x20.
        const auto small = decode_picture_to_fit(root_ / name, static_cast<std::uint32_t>(box.width()), static_cast<std::uint32_t>(box.height()), {});
        ASSERT_TRUE(small) << name;
        EXPECT_EQ(QSize(static_cast<int>(small->width), static_cast<int>(small->height)), whole) << name;
        EXPECT_EQ(small->image.size(), fitted) << name;
    }
    // A request that went stale meanwhile gets nothing.
    EXPECT_FALSE(decode_picture_to_fit(root_ / "photo.png", 400, 300, [] { return false; }));
}

// The reader takes an SVG by its content under any picture's name: drawn while it holds its
// images, never when an image names a file (a pipe there would hold the worker for good).
TEST_F(PreviewPictureTest, AnSvgUnderAPicturesNameIsDrawnOnlyWithItsImagesInside) {
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                             R"(width="40" height="30"><rect width="40" height="30" fill="#0a0"/>)";
    const std::string dot = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC";
    test::write_file(root_ / "plain.png", head + "</svg>");
    // The image's bytes stand in the link itself, so drawing it opens no second file.
    test::write_file(root_ / "inside.png", head + R"(<image width="4" height="4" xlink:href="data:image/png;base64,)" + dot +
                                                R"("/></svg>)");
    // The named file exists and is a good picture, so the refusal cannot come from a missing or
    // broken target.
    test::write_file(root_ / "names.png", head + R"(<image width="4" height="4" xlink:href=")" +
                                               (root_ / "filled.png").string() + R"("/></svg>)");
    for (const char* name : {"plain.png", "inside.png"}) {
        const auto drawn = decode_picture_to_fit(root_ / name, 400, 300, {});
        ASSERT_TRUE(drawn) << name;
        EXPECT_EQ(drawn->image.size(), QSize(40, 30)) << name;
    }
    std::optional<PicturePixels> refused;
    // Only this one call is captured, so the comparison below also fails if the refusal logs
    // anything more than its single line.
    const std::string log = test::logged([&] { refused = decode_picture_to_fit(root_ / "names.png", 400, 300, {}); });
    EXPECT_FALSE(refused);
    EXPECT_EQ(log, "Vorschau: SVG mit Bild aus einer anderen Datei: " + (root_ / "names.png").string() + "\n");
}

// Decoded into a format the scene graph draws as it is: opaque pictures without alpha, even
// when the file has an alpha channel, the others premultiplied; the pixels stay the file's.
TEST_F(PreviewPictureTest, PicturesComeInTheFormatTheWindowDraws) {
    for (const auto& [name, format] : {std::tuple{"photo.png", QImage::Format_RGB32},
                                       std::tuple{"large.jpg", QImage::Format_RGB32},
                                       std::tuple{"filled.png", QImage::Format_RGB32},
                                       std::tuple{"clear.png", QImage::Format_ARGB32_Premultiplied}}) {
        // The box is larger than all four samples, so nothing is scaled and the format is tested
        // by itself.
        const auto decoded = decode_picture_to_fit(root_ / name, 5000, 5000, {});
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(decoded->image.format(), format) << name;
    }
    // 40x30 fits into the box and is not enlarged, so (3, 4) is still the pixel set in SetUp.
    const auto clear = decode_picture_to_fit(root_ / "clear.png", 100, 100, {});
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->image.pixelColor(0, 0), QColor(10, 200, 30, 255));
    const QColor half = clear->image.pixelColor(3, 4);
    EXPECT_EQ(half.alpha(), 128);
    // Premultiplied storage keeps 200 * 128 / 255, about 100, in 8 bits; computing the colour back
    // can miss by a step or so, hence the tolerance.
    EXPECT_NEAR(half.red(), 200, 2);
    EXPECT_NEAR(half.green(), 100, 2);
}

// Fitted into the window, a picture of one bit a pixel keeps its own two colours.
TEST_F(PreviewPictureTest, OneBitPicturesKeepTheirColoursWhenFitted) {
    for (const auto& [name, top, bottom] : {std::tuple{"plan.png", "#ff0000", "#0000ff"},
                                            std::tuple{"page.png", "#ffffff", "#000000"}}) {
        const auto fitted = decode_picture_to_fit(root_ / name, 440, 293, {});
        ASSERT_TRUE(fitted) << name;
        // 293/600 is tighter than 440/800, and 800 * 293 / 600 = 390.67 is cut to 390.
        EXPECT_EQ(fitted->image.size(), QSize(390, 293)) << name;
        EXPECT_EQ(fitted->image.format(), QImage::Format_RGB32) << name;
        // The columns include both edges. The colours meet near row 146 of 293, so rows 10 and 283
        // lie well clear of any blending at the seam.
        for (const int x : {0, 1, 195, 389}) {
            EXPECT_EQ(fitted->image.pixelColor(x, 10).name().toStdString(), top) << name << " at " << x;
            EXPECT_EQ(fitted->image.pixelColor(x, 283).name().toStdString(), bottom) << name << " at " << x;
        }
    }
}

TEST_F(PreviewPictureTest, LargePicturesAndQuickSwitchesGoToTheJobs) {
    // At 4000x3000 the plan decodes nothing itself: the picture stays empty and unresolved, and
    // the path is handed on for a job, together with an icon job for the same file.
    const PicturePlan large = plan_preview_picture(request(root_ / "large.jpg", true));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(large.picture));
    EXPECT_FALSE(large.picture_resolved);
    EXPECT_EQ(large.picture_job_path, root_ / "large.jpg");
    ASSERT_TRUE(large.icon_job);
    EXPECT_EQ(large.icon_job->path, root_ / "large.jpg");

    // The same photo.png that the first test gets decoded at once; only the quick_switch flag
    // differs, so the flag alone moves it to the jobs.
    PictureRequest quick = request(root_ / "photo.png", true);
    quick.quick_switch = true;
    const PicturePlan switched = plan_preview_picture(quick);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(switched.picture));
    EXPECT_EQ(switched.picture_job_path, root_ / "photo.png");
    EXPECT_TRUE(switched.icon_job);
}

TEST_F(PreviewPictureTest, TheGuardRefusesBombs) {
    test::write_file(root_ / "wide.png", claimed_png(100000, 100));
    // Neither side comes near the 100000 of wide.png, but the product is 268,451,840 pixels, so
    // this case depends on the area and not on a long side.
    test::write_file(root_ / "many.png", claimed_png(16384, 16385));
    // The size is claimed twice, for the whole GIF screen and for the single image in it. The
    // explicit lengths keep the zero bytes, at which a plain literal would end.
    std::string gif = "GIF89a" + std::string("\x10\x27\x10\x27\0\0\0", 7) + "\x2C" + std::string(4, '\0') +
                      std::string("\x10\x27\x10\x27\0", 5) + ";";
    gif.resize(1024, '\0');
    test::write_file(root_ / "claims.gif", gif);
    test::write_file(root_ / "packed.svg", std::string("\x1F\x8B\x08\0", 4) + std::string(60, 'x'));
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"" + std::string(1000, 'a') + "\">";
    std::string refs;
    // Each entity from b to f names the one before it ten times: b stands for 10,000 characters, c
    // for 100,000, and f for 100,000,000, out of a file of a few kilobytes.
    for (char name = 'b'; name <= 'f'; ++name) {
        refs.clear();
        for (int i = 0; i < 10; ++i) refs += std::string("&") + static_cast<char>(name - 1) + ";";
        bomb += std::string("<!ENTITY ") + name + " \"" + refs + "\">";
    }
    test::write_file(root_ / "bomb.svg", bomb + "]><svg>&f;</svg>");
    test::write_file(root_ / "fine.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");

    struct Case {
        const char* name;
        bool too_large;
    };
    // A blocking open of a pipe without a writer would never return, so a guard that opened it
    // that way would hang the test here.
    ASSERT_EQ(::mkfifo((root_ / "pipe.png").c_str(), 0600), 0);
    for (const Case& c : {Case{"pipe.png", false}, Case{"wide.png", true}, Case{"many.png", true}, Case{"claims.gif", true}, Case{"packed.svg", true},
                          Case{"bomb.svg", true}, Case{"fine.svg", false}, Case{"photo.png", false},
                          Case{"missing.png", false}}) {
        const fs::path path = root_ / c.name;
        // False means only "not too large", not that the file can be shown: the pipe and the
        // missing file get it too. Every name here has an extension, so substr(1) cannot throw.
        EXPECT_EQ(picture_too_large(path, path.extension().string().substr(1)), c.too_large) << c.name;
    }
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        resolve_preview_picture(root_ / "wide.png", "png", true, true, 400, 300, [] { return true; })));
    const PicturePlan svg = plan_preview_picture(request(root_ / "fine.svg", true));
    // An SVG that passes the guard is handed on as a path, without decoded pixels.
    ASSERT_TRUE(std::holds_alternative<PictureSvgFile>(svg.picture));
    EXPECT_EQ(std::get<PictureSvgFile>(svg.picture).path, root_ / "fine.svg");
}

TEST_F(PreviewPictureTest, OtherFilesShowTheirThumbnailOrIcon) {
    test::write_file(root_ / "paper.pdf", "%PDF-1.4\n");
    // Planned before the thumbnail is written; the same request is repeated afterwards, so only
    // the thumbnail can explain the different answer.
    const PicturePlan without = plan_preview_picture(request(root_ / "paper.pdf", false));
    ASSERT_TRUE(std::holds_alternative<PictureIcons>(without.picture));
    EXPECT_EQ(std::get<PictureIcons>(without.picture).size, 64u);
    EXPECT_FALSE(without.icon_job);

    // The desktop's thumbnail of this version of the file.
    const std::string uri = file_uri_for_path(root_ / "paper.pdf");
    const fs::path thumbnail = root_ / "home" / "cache" / "thumbnails" / "large" / thumbnail_file_name(uri);
    fs::create_directories(thumbnail.parent_path());
    // Thumb::MTime has to match the PDF's own modification time in whole seconds, so paper.pdf
    // must not be written again after this point.
    const auto made = test::run_shell(std::string(test::system_python) + " - " + test::shell_quoted(thumbnail.string()) + " " +
                                      test::shell_quoted((root_ / "paper.pdf").string()) + " " + test::shell_quoted(uri) +
                                      R"( <<'PY'
import os, sys
from PIL import Image, PngImagePlugin
info = PngImagePlugin.PngInfo()
info.add_text("Thumb::URI", sys.argv[3])
info.add_text("Thumb::MTime", str(int(os.stat(sys.argv[2]).st_mtime)))
Image.new("RGB", (256, 200), (0, 0, 255)).save(sys.argv[1], pnginfo=info)
PY)");
    ASSERT_EQ(made.status, 0);
    const PicturePlan with = plan_preview_picture(request(root_ / "paper.pdf", false));
    EXPECT_TRUE(std::holds_alternative<PictureThumbnail>(with.picture));
    EXPECT_TRUE(with.picture_resolved);

    // A folder shows its icon; a file that cannot be read gets no picture decoded.
    PictureRequest folder = request(root_.path(), false);
    folder.is_folder = true;
    EXPECT_TRUE(std::holds_alternative<PictureIcons>(plan_preview_picture(folder).picture));
    // gone.png is requested as a picture but does not exist, so request() marks it unreadable and
    // the plan falls back to icons.
    EXPECT_TRUE(std::holds_alternative<PictureIcons>(plan_preview_picture(request(root_ / "gone.png", true)).picture));
}

}  // namespace
}  // namespace kvn
