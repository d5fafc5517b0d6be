/*
 * Checks the way from a desktop's settings to the pictures an owner receives: finding the
 * wallpaper file, decoding it into a box, cropping it to a cover, blurring it and delivering both
 * copies on the thread that asked. Helpers paint two-colour pictures or build file bytes by hand,
 * so a few probed pixels tell how a picture was turned, cropped or mixed. The blur is compared
 * with slow reference versions and a Python script. Desktop lookups run in a temporary home. The
 * worker tests install the main-thread poster before starting and then run the event loop until
 * the pictures arrive.
 */
#include "desktop/wallpaper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProcess>

#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "desktop_stand_ins.h"
#include "base/qt_main_thread.h"
#include "png_chunks.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::big_endian;
using test::KeyfileDesktop;
using test::png_chunk;
using test::ScopedEnv;
using test::TempDir;
using test::write_file;

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// Two colours side by side (`across`) or one above the other.
QImage halves(int width, int height, bool across, QColor first, QColor second) {
    QImage image(width, height, QImage::Format_RGBA8888);
    // The second colour fills everything and the first is painted over its half. With an odd size
    // the integer division leaves the extra column or row to the second colour: 5 wide gives 2 of
    // the first and 3 of the second.
    image.fill(second);
    QPainter painter(&image);
    if (across) {
        painter.fillRect(0, 0, width / 2, height, first);
    } else {
        painter.fillRect(0, 0, width, height / 2, first);
    }
    return image;
}

// Encodes in memory, so callers such as with_orientation can edit the bytes before they reach a
// file. A failed encoding is recorded with EXPECT, because ASSERT cannot be used in a function
// that returns a value.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

// The format comes from the argument and not from the extension in the path, so a caller saving a
// .jpg has to name JPEG itself.
void save(const QImage& image, const fs::path& path, const char* format = "PNG") {
    write_file(path, encoded(image, format));
}

// A JPEG with an Exif block whose only entry is the orientation (big-endian TIFF).
std::string with_orientation(const std::string& jpeg, std::uint16_t orientation) {
    // The lengths are spelled out because these literals contain zero bytes, at which a plain
    // string constructor would stop. The last four bytes are the offset of the first directory, 8,
    // which is right after this header.
    std::string tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += std::string("\0\x01", 2);                      // one entry
    tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8);    // orientation, SHORT, count 1
    tiff += static_cast<char>(orientation >> 8);
    tiff += static_cast<char>(orientation & 0xff);
    // A SHORT fills only two of the entry's four value bytes, so two zeros pad it. The other four
    // are the offset of the next directory, zero for none.
    tiff += std::string("\0\0\0\0\0\0", 6);                 // padding, no next directory
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. Here the TIFF part has
    // 26 bytes and the body 32, so the stored length is 34.
    const std::size_t length = body.size() + 2;
    std::string segment = "\xff\xe1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xff);
    // The segment goes right behind the two-byte start marker, ahead of whatever the encoder
    // wrote, and the picture data stays as it was.
    return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

// A PNG whose header claims a picture far beyond what any wallpaper needs.
std::string png_claim(std::uint32_t width, std::uint32_t height) {
    // After the two sizes come bit depth 8, colour type 6 (RGBA) and zeros for compression, filter
    // and interlacing. The data chunk made below is empty, so the file stays tiny however large
    // the claim is.
    const std::string header = big_endian(width) + big_endian(height) + std::string("\x08\x06\0\0\0", 5);
    return std::string(test::png_signature) + png_chunk("IHDR", header) + png_chunk("IDAT", "") + png_chunk("IEND", "");
}

// A PNG of red pixels made without the toolkit's writer, which loads every picture plugin.
std::string plain_png(std::uint32_t width, std::uint32_t height) {
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each PNG row starts with a filter byte, and 0 means the pixel bytes follow unfiltered. A
        // 8×4 picture therefore packs 4 × (1 + 8 × 4) = 132 bytes.
        rows += '\0';
        for (std::uint32_t x = 0; x < width; ++x) rows += std::string("\xff\0\0\xff", 4);
    }
    // qCompress puts a four-byte length before the zlib stream. PNG expects the bare stream, so
    // those bytes have to go.
    const QByteArray packed = qCompress(QByteArray::fromStdString(rows)).mid(4);  // without its length
    const std::string header = big_endian(width) + big_endian(height) + std::string("\x08\x06\0\0\0", 5);
    return std::string(test::png_signature) + png_chunk("IHDR", header) + png_chunk("IDAT", packed.toStdString()) +
           png_chunk("IEND", "");
}

// Looks for Qt's plugin directory among the files mapped into this process, which is a Linux
// interface. If the map can't be opened the answer is false, the same as for no plugins.
bool picture_plugins_loaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QRgb pixel(const QImage& image, int x, int y) {
    // Converting first undoes premultiplied alpha, so pictures of either format compare as plain
    // colours. The whole image is converted for each probe, which is fine for a few pixels but not
    // for a loop over all of them.
    return image.convertToFormat(QImage::Format_RGBA8888).pixel(x, y);
}

// Compares each channel by itself and ignores alpha. The wide default leaves room for the colour
// shifts of JPEG coding and scaling, while red and blue still differ by 255 in two channels.
bool near_colour(QRgb actual, const QColor& expected, int tolerance = 40) {
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

TEST(WallpaperPictures, SizeKeepsTheBoxAspectWithinThePixelBudget) {
    struct Case {
        std::uint32_t width, height;
        QSize size;
    };
    // The expected sizes fit a budget of 153600 pixels, rounded down: 864×1080 has the ratio 0.8,
    // so the width is √(153600 × 0.8) ≈ 350.5 and the height √(153600 / 0.8) ≈ 438.2. A side that
    // would drop below one pixel stays at 1, a zero side gives an empty size, and the largest
    // 32-bit sides must not overflow on the way.
    for (const Case& c : {Case{864, 1080, {350, 438}}, Case{100, 100, {100, 100}}, Case{1, 1, {1, 1}},
                          Case{0, 1080, {}}, Case{864, 0, {}}, Case{10000000, 1, {1239354, 1}},
                          Case{std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max(), {391, 391}}}) {
        EXPECT_EQ(wallpaper_picture_size(c.width, c.height), c.size) << c.width << "×" << c.height;
    }
}

TEST(WallpaperPictures, BlurRadiusIsTenLogicalPixels) {
    // Ten logical pixels are scaled to the reduced picture: 10 × 1.0 × 350 / 864 ≈ 4.05 gives 4,
    // and twice the scale gives 8.
    EXPECT_EQ(wallpaper_blur_radius(350, 1.0f, 864), 4u);
    EXPECT_EQ(wallpaper_blur_radius(350, 2.0f, 864), 8u);
    // The radius never drops below 1, even for an empty picture or a negative scale. A reference
    // width of 0 counts as 1, hence 10 × 350 = 3500, and a result too large for 32 bits stops at
    // the maximum.
    EXPECT_EQ(wallpaper_blur_radius(0, 1.0f, 864), 1u);
    EXPECT_EQ(wallpaper_blur_radius(350, -1.0f, 864), 1u);
    EXPECT_EQ(wallpaper_blur_radius(350, 1.0f, 0), 3500u);
    EXPECT_EQ(wallpaper_blur_radius(4'000'000'000u, 1e9f, 1), std::numeric_limits<std::uint32_t>::max());
}

// The blur as its definition reads: the mean of the 2r + 1 values around each one.
std::vector<std::uint8_t> reference_pass(const std::vector<std::uint8_t>& source, std::size_t count, std::size_t lines,
                                         std::size_t step, std::size_t stride, std::uint32_t r) {
    // The result goes to a buffer of its own. Writing in place would feed values already averaged
    // into the sums of their neighbours.
    std::vector<std::uint8_t> out(source.size());
    for (std::size_t l = 0; l < lines; ++l) {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < 4; ++c) {
                std::uint64_t sum = 0;
                for (std::int64_t k = -static_cast<std::int64_t>(r); k <= static_cast<std::int64_t>(r); ++k) {
                    // Positions beyond either end repeat the edge value, so the divisor is the
                    // same everywhere. With r = 3 the first value is counted four times in its own
                    // sum.
                    const auto index = std::clamp<std::int64_t>(static_cast<std::int64_t>(i) + k, 0,
                                                                static_cast<std::int64_t>(count) - 1);
                    sum += source[l * stride + static_cast<std::size_t>(index) * step + c];
                }
                // Adding r before dividing by 2r + 1 rounds to the nearest whole number. With r =
                // 1 a sum of 5 gives 6 / 3 = 2, and a sum of 4 gives 5 / 3 = 1.
                out[l * stride + i * step + c] = static_cast<std::uint8_t>((sum + r) / (2 * r + 1));
            }
        }
    }
    return out;
}

TEST(WallpaperPictures, BlurPassEqualsItsDefinition) {
    constexpr std::size_t width = 37, height = 23;
    // A fixed seed gives the same bytes on each run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    std::vector<std::uint8_t> source(width * height * 4);
    for (auto& byte : source) byte = static_cast<std::uint8_t>(random());
    // The radii run from a small window to ones wider than both sides of the picture. At 40 and
    // 1000 each window passes both edges at once, which a running sum has to handle.
    for (const std::uint32_t r : {1u, 3u, 22u, 40u, 1000u}) {
        SCOPED_TRACE(r);
        std::vector<std::uint8_t> rows(source.size()), columns(source.size());
        blur_stage_wallpaper(source.data(), rows.data(), width, height, 4, 4 * width, r);
        EXPECT_EQ(rows, reference_pass(source, width, height, 4, 4 * width, r));
        // Along columns the two steps swap, and so do count and lines. This pass reads the source
        // again and not the blurred rows, so an error in one direction can't hide in the other.
        blur_stage_wallpaper(source.data(), columns.data(), height, width, 4 * width, 4, r);
        EXPECT_EQ(columns, reference_pass(source, height, width, 4 * width, 4, r));
    }
}

// Six box passes in floating point, without rounding in between.
std::vector<double> reference_blur(const QImage& image, int r) {
    const int width = image.width(), height = image.height();
    std::vector<double> values(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        // Rows are fetched one at a time because a QImage may pad them, while the array of doubles
        // has no gaps. Four bytes a pixel are assumed.
        for (int i = 0; i < width * 4; ++i) values[static_cast<std::size_t>(y * width * 4 + i)] = image.constScanLine(y)[i];
    }
    // One pass in one direction. The x and y of a value are swapped by the flag, so the same loops
    // serve rows and columns.
    auto pass = [&](bool along_rows) {
        std::vector<double> out(values.size());
        const int count = along_rows ? width : height, lines = along_rows ? height : width;
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int j = std::clamp(i + k, 0, count - 1);
                        const int x = along_rows ? j : l, y = along_rows ? l : j;
                        sum += values[static_cast<std::size_t>((y * width + x) * 4 + c)];
                    }
                    const int x = along_rows ? i : l, y = along_rows ? l : i;
                    out[static_cast<std::size_t>((y * width + x) * 4 + c)] = sum / (2 * r + 1);
                }
            }
        }
        // The values are replaced only after the whole pass, so each sum sees nothing but the
        // result of the pass before.
        values = std::move(out);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    return values;
}

TEST(WallpaperPictures, BlurredCopyIsNearAFloatingPointBoxBlur) {
    QImage sharp(64, 41, QImage::Format_RGBA8888_Premultiplied);
    std::mt19937 random(11);
    for (int y = 0; y < sharp.height(); ++y) {
        uchar* line = sharp.scanLine(y);
        for (int x = 0; x < sharp.width(); ++x) {
            // Squares of 4×4 pixels alternate between 0–39 and 215–254. Such hard edges make a
            // wrong radius or a missing pass stand out, which a smooth picture would not.
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            for (int c = 0; c < 3; ++c) line[x * 4 + c] = static_cast<uchar>(dark ? random() % 40 : 215 + random() % 40);
            // Full alpha makes the premultiplied bytes equal to the plain colours, so any byte
            // values are valid in this format.
            line[x * 4 + 3] = 255;
        }
    }
    const QImage blurred = blurred_wallpaper(sharp, 4);
    // Both loops below index the copy by the size of the original, so a different size has to end
    // the test here.
    ASSERT_EQ(blurred.size(), sharp.size());
    const auto reference = reference_blur(sharp, 4);
    double largest = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int i = 0; i < sharp.width() * 4; ++i) {
            const double difference =
                std::abs(blurred.constScanLine(y)[i] - reference[static_cast<std::size_t>(y * sharp.width() * 4 + i)]);
            largest = std::max(largest, difference);
        }
    }
    // Rounding to the nearest whole number is off by at most 0.5, and averaging does not enlarge
    // an error. Six rounded passes can therefore differ by 6 × 0.5 = 3.
    EXPECT_LE(largest, 3.0);
    // The checkerboard is gone: every pixel is close to the middle grey.
    EXPECT_NEAR(qRed(pixel(blurred, 30, 20)), 127, 30);
}

// A photo-like wallpaper: smooth gradients under sharp stripes and a little noise.
QImage test_wallpaper(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const bool stripe = (x / 37 + y / 53) % 3 == 0;
            // The sum wraps at 256, which adds hard jumps to the gradient. The noise comes from a
            // fixed seed, so the picture is the same on each run.
            line[x * 4 + 0] = static_cast<uchar>((x * 255 / width + (stripe ? 90 : 0) + random() % 16) % 256);
            line[x * 4 + 1] = static_cast<uchar>(y * 255 / height);
            line[x * 4 + 2] = static_cast<uchar>(stripe ? 240 : (x + y) % 256);
            line[x * 4 + 3] = 255;
        }
    }
    return image;
}

// Writes bare pixels without a header or row padding. A reader has to be told the width and height
// separately.
void write_raw(const QImage& image, const fs::path& path) {
    std::string bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<std::size_t>(image.width()) * 4);
    write_file(path, bytes);
}

TEST(WallpaperPictures, TheBlurredCopyIsANumpyBoxBlurOfTheReducedPicture) {
    TempDir dir;
    save(test_wallpaper(1920, 1200), dir / "wall.png");
    // The box is 900×1000 and the blur is measured against a width of 900. This gives pictures of
    // 371×413 and a radius of 10 × 1.5 × 371 / 900 ≈ 6.2, the 6 expected from the script below.
    const WallpaperRequest request{{}, {}, {}, 1.5f, 900, 900, 1000};
    const auto pictures = make_wallpaper_pictures(dir / "wall.png", request);
    ASSERT_TRUE(pictures);
    // The raw files have four bytes a pixel in RGBA order. Converting makes sure of that whatever
    // format the pictures come in.
    const QImage sharp = pictures->sharp.convertToFormat(QImage::Format_RGBA8888);
    const QImage blurred = pictures->blurred.convertToFormat(QImage::Format_RGBA8888);
    write_raw(sharp, dir / "sharp.raw");
    write_raw(blurred, dir / "blurred.raw");

    QProcess reference;
    // Errors of the interpreter join the normal output, so a failure message also shows a
    // traceback.
    reference.setProcessChannelMode(QProcess::MergedChannels);
    reference.start("/usr/bin/python3", {KVN_PLATFORM_TEST_DIR "/wallpaper_blur_reference.py",
                                QString::fromStdString((dir / "sharp.raw").string()),
                                QString::fromStdString((dir / "blurred.raw").string()),
                                QString::number(sharp.width()), QString::number(sharp.height()),
                                QString::number(request.box_width), QString::number(request.box_height),
                                QString::number(request.scale), QString::number(request.reference_width)});
    ASSERT_TRUE(reference.waitForFinished(120'000));
    const QString said = QString::fromUtf8(reference.readAll()).trimmed();
    EXPECT_EQ(reference.exitCode(), 0) << said.toStdString();
    // Checking the radius as well keeps the comparison from passing with a blur of another
    // strength on both sides.
    EXPECT_TRUE(said.startsWith("radius 6,")) << said.toStdString();
}

TEST(WallpaperPictures, DecodingFitsThePictureUprightIntoTheBox) {
    TempDir dir;
    save(halves(400, 200, true, red, blue), dir / "landscape.png");
    save(halves(200, 400, false, red, blue), dir / "portrait.png");
    save(halves(40, 20, true, red, blue), dir / "small.png");
    // One bit a pixel, its two colours in a palette.
    save(halves(400, 200, true, red, blue).convertToFormat(QImage::Format_Mono, {red.rgb(), blue.rgb()}, Qt::ThresholdDither),
         dir / "two-colour.png");
    // Stored as a landscape picture, shown turned a quarter clockwise: its left half on top.
    write_file(dir / "turned.jpg", with_orientation(encoded(halves(400, 200, true, red, blue), "JPEG"), 6));
    struct Case {
        const char* file;
        QSize box;
        QSize size;
        bool split_across;  // the two colours side by side (else one above the other)
    };
    // The longer side limits the size: 400×200 in a box of 100×100 becomes 100×50. A picture that
    // already fits keeps its size, as small.png does.
    for (const Case& c : {Case{"landscape.png", {100, 100}, {100, 50}, true}, Case{"portrait.png", {100, 100}, {50, 100}, false},
                          Case{"small.png", {100, 100}, {40, 20}, true}, Case{"two-colour.png", {100, 100}, {100, 50}, true},
                          Case{"turned.jpg", {100, 60}, {30, 60}, false},
                          Case{"turned.jpg", {1000, 1000}, {200, 400}, false}}) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.box.width()) + "×" + std::to_string(c.box.height()));
        const auto picture = decode_fitted_picture(dir / c.file, c.box);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), c.size);
        EXPECT_EQ(picture->format(), QImage::Format_RGBA8888_Premultiplied);
        // The second probe sits two pixels inside the far edge, well away from the seam, where
        // scaling may mix the colours. The first probe is near the top left corner.
        const QRgb second = c.split_across ? pixel(*picture, c.size.width() - 2, c.size.height() / 2)
                                           : pixel(*picture, c.size.width() / 2, c.size.height() - 2);
        EXPECT_TRUE(near_colour(pixel(*picture, 1, 1), red));
        EXPECT_TRUE(near_colour(second, blue));
    }
}

// A reader left to find the format asks every picture plugin of the system, loading them and
// the libraries behind them for good; a PNG needs none of them, whatever its name says.
TEST(WallpaperPictures, APngIsReadWithoutThePicturePluginsWhateverItsName) {
    // Loaded plugins stay mapped, so once another test has caused that, this one can no longer
    // tell who did it.
    if (picture_plugins_loaded()) GTEST_SKIP() << "an earlier test in this process loaded them";
    TempDir dir;
    write_file(dir / "plain.png", plain_png(8, 4));
    write_file(dir / "named-wrong.jpg", plain_png(8, 4));
    for (const char* file : {"plain.png", "named-wrong.jpg"}) {
        const auto picture = decode_fitted_picture(dir / file, {100, 100});
        ASSERT_TRUE(picture.has_value()) << file;
        EXPECT_EQ(picture->size(), QSize(8, 4)) << file;
        EXPECT_TRUE(near_colour(pixel(*picture, 1, 1), red)) << file;
    }
    // This has to follow both reads, since a single fallback to the plugins would leave its trace
    // in the process.
    EXPECT_FALSE(picture_plugins_loaded());
}

TEST(WallpaperPictures, LargeWallpapersAreReducedAndHugeClaimsRefused) {
    TempDir dir;
    save(halves(6000, 4000, true, red, blue), dir / "large.jpg", "JPEG");
    // The height is the limit here: 438 × 6000 / 4000 = 657, well within the allowed 1400.
    const auto large = decode_fitted_picture(dir / "large.jpg", {1400, 438});
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->size(), QSize(657, 438));

    // As RGBA this claim would need 20000 × 20000 × 4 bytes, about 1.6 GB. The second one is a
    // single row whose length is the largest signed 32-bit number.
    write_file(dir / "claim.png", png_claim(20000, 20000));
    write_file(dir / "wide-claim.png", png_claim(0x7fffffff, 1));
    write_file(dir / "noise.png", "\x89PNG but nothing after");
    for (const char* file : {"claim.png", "wide-claim.png", "noise.png", "missing.png"}) {
        EXPECT_FALSE(decode_fitted_picture(dir / file, {1400, 438}).has_value()) << file;
    }
    // The same file was decoded above, so only the empty box can be the reason for the refusal.
    EXPECT_FALSE(decode_fitted_picture(dir / "large.jpg", {0, 438}).has_value());
}

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

TEST(WallpaperPictures, CoverCropsTransparencyAndKeepsTheTopRight) {
    QImage framed(10, 10, QImage::Format_RGBA8888_Premultiplied);
    framed.fill(Qt::transparent);
    QImage block = premultiplied(halves(6, 4, true, red, blue));
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the picture is read.
    QPainter(&framed).drawImage(2, 3, block);
    const auto cropped = cover_picture(framed, {6, 4});
    ASSERT_TRUE(cropped.has_value());
    // Once the transparent frame is cut away the block already has the asked size. Nothing is
    // scaled, and the pixels can be compared exactly.
    EXPECT_EQ(*cropped, block);

    // 200×100 shrinks to 100×50 to cover the square, leaving 50 columns too many. They are taken
    // from the left, so even the leftmost pixel is blue.
    const auto right = cover_picture(premultiplied(halves(200, 100, true, red, blue)), {50, 50});
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(pixel(*right, 0, 0), blue.rgba());
    // Here the surplus rows go from the bottom, so even the last row kept is red.
    const auto top = cover_picture(premultiplied(halves(100, 200, false, red, blue)), {50, 50});
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(pixel(*top, 49, 49), red.rgba());

    // A picture smaller than the cover is enlarged, keeping its right part.
    const auto enlarged = cover_picture(premultiplied(halves(2, 1, true, red, blue)), {4, 4});
    ASSERT_TRUE(enlarged.has_value());
    // 2×1 grows to 8×4 and the right four columns remain. The corner probed is the one farthest
    // from where the colours meet.
    EXPECT_EQ(pixel(*enlarged, 3, 3), blue.rgba());

    QImage clear(8, 8, QImage::Format_RGBA8888_Premultiplied);
    clear.fill(Qt::transparent);
    // With no visible pixel there is nothing to crop to, and the answer is no picture instead of
    // an empty one.
    EXPECT_FALSE(cover_picture(clear, {4, 4}).has_value());
}

class DesktopWallpaper : public test::QtAppTest {
protected:
    fs::path config() const { return dir / "config"; }

    void write_applet_file(std::string_view text) const {
        write_file(config() / "plasma-org.kde.plasma.desktop-appletsrc", text);
    }

    // Declared before the home, which is built from its path: the folder has to exist first and is
    // removed last.
    TempDir dir;
    test::ScopedHome home{dir.path()};
};

TEST_F(DesktopWallpaper, PlasmaTakesTheFirstImageLine) {
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE:plasma");
    save(halves(8, 8, true, red, blue), dir / "first.png");
    save(halves(8, 8, true, red, blue), dir / "second.png");
    // The first line ends in CR LF and the later one in LF alone. The carriage return must not
    // become part of the path.
    write_applet_file("[Containments][1][Wallpaper][org.kde.image][General]\r\nImage=file://" + (dir / "first.png").string() +
                      "\r\n[Containments][2][Wallpaper][org.kde.image][General]\nImage=" + (dir / "second.png").string() + "\n");
    EXPECT_EQ(find_desktop_wallpaper(), dir / "first.png");

    // A wallpaper package stands for its first picture in path order.
    const fs::path package = dir / "Next";
    save(halves(8, 8, true, red, blue), package / "contents/images/3840x2160.png");
    // Order by path compares characters and not sizes, so 1024x768.png comes before 3840x2160.png
    // although it was written later and is smaller.
    save(halves(8, 8, true, red, blue), package / "contents/images/1024x768.png");
    write_applet_file("Image=file://" + package.string() + "/\n");
    EXPECT_EQ(find_desktop_wallpaper(), package / "contents/images/1024x768.png");
    fs::remove_all(package / "contents/images");
    fs::create_directories(package / "contents/images");
    // A package without pictures gives no answer at all, and not the path of the folder.
    EXPECT_EQ(find_desktop_wallpaper(), std::nullopt);

    // In turn: a key in the wrong case, a remote address, a file that does not exist and a byte
    // that is not valid UTF-8.
    for (const std::string& text : {std::string("[General]\nimage=/x.png\n"), std::string("Image=https://example.org/a.png\n"),
                                    "Image=" + (dir / "missing.png").string() + "\n", std::string("Image=\xff\n")}) {
        write_applet_file(text);
        EXPECT_EQ(find_desktop_wallpaper(), std::nullopt) << text;
    }
}

TEST_F(DesktopWallpaper, OtherDesktopsAskGnomesBackgroundKeys) {
    KeyfileDesktop desktop_files(dir.path() / "gnome", true);
    if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
    save(halves(8, 8, true, red, blue), dir / "light.png");
    save(halves(8, 8, true, red, blue), dir / "dark.png");
    // Plasma's file is there but only KDE reads it.
    save(halves(8, 8, true, red, blue), dir / "plasma.png");
    // This desktop keeps its settings in a folder of its own, so the file goes there and not to
    // the fixture's config().
    write_file(dir / "gnome" / "config" / "plasma-org.kde.plasma.desktop-appletsrc", "Image=" + (dir / "plasma.png").string() + "\n");
    const std::string keys = "[org/gnome/desktop/background]\npicture-uri='file://" + (dir / "light.png").string() +
                             "'\npicture-uri-dark='file://" + (dir / "dark.png").string() + "'\n";
    struct Case {
        const char* desktop;
        const char* scheme;
        const char* file;
    };
    // The desktop name is compared by whole entries and by case: neither kde nor KDE-x counts as
    // KDE. Without a preference for dark, the light picture is used.
    for (const Case& c : {Case{"GNOME", "prefer-dark", "dark.png"}, Case{"GNOME", "prefer-light", "light.png"},
                          Case{"kde", "default", "light.png"}, Case{"KDE-x:GNOME", "prefer-dark", "dark.png"},
                          Case{"KDE", "default", "plasma.png"}}) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
        // The file is written anew for each case, so the lookup has to read the settings each time
        // it is called.
        desktop_files.write_keyfile(keys + "[org/gnome/desktop/interface]\ncolor-scheme='" + c.scheme + "'\n");
        EXPECT_EQ(find_desktop_wallpaper(), dir / c.file) << c.desktop << " " << c.scheme;
    }

    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    fs::create_directories(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    fs::create_symlink(dir / "light.png", dir / "file-link");
    struct Target {
        fs::path uri_path;
        std::optional<fs::path> found;
    };
    // A target must be a regular file once links are followed. A link to a file is returned under
    // its own path and not that of the picture behind it.
    for (const Target& t : {Target{dir / "folder", std::nullopt}, Target{dir / "folder-link", std::nullopt},
                            Target{dir / "file-link", dir / "file-link"}, Target{dir / "gone.png", std::nullopt}}) {
        desktop_files.write_keyfile("[org/gnome/desktop/background]\npicture-uri='file://" + t.uri_path.string() + "'\n");
        EXPECT_EQ(find_desktop_wallpaper(), t.found) << t.uri_path;
    }
}

TEST_F(DesktopWallpaper, AFailingColourSchemeQueryReadsTheLightPicture) {
    save(halves(8, 8, true, red, blue), dir / "light.png");
    const test::FakeGsettings gsettings(dir.path(),
                                        {{"org.gnome.desktop.background picture-uri", "'" + (dir / "light.png").string() + "'\n"}});
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(find_desktop_wallpaper(), dir / "light.png");
}

TEST_F(DesktopWallpaper, TheWorkerHandsBothPicturesToItsOwner) {
    // Has to be in place before the worker starts, because the worker uses it to reach this
    // thread.
    install_qt_main_thread_poster(QCoreApplication::instance());
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    save(halves(1920, 1080, false, red, blue), dir / "wall.png");
    write_applet_file("Image=file://" + (dir / "wall.png").string() + "\n");

    QObject owner;
    std::optional<WallpaperPictures> taken;
    WallpaperRequest request{std::this_thread::get_id(), &owner,
                             [&](const WallpaperPictures& pictures) { taken = pictures; }, 1.0f, 864, 864, 1080};
    ASSERT_TRUE(start_desktop_wallpaper(request));
    // The callback runs on this thread, so nothing arrives unless the event loop turns here while
    // waiting.
    ASSERT_TRUE(test::run_loop_until([&] { return taken.has_value(); }));
    const QImage& sharp = taken->sharp;
    const QImage& blurred = taken->blurred;
    EXPECT_EQ(sharp.size(), QSize(350, 438));
    EXPECT_EQ(blurred.size(), QSize(350, 438));
    EXPECT_EQ(sharp.format(), QImage::Format_RGBA8888_Premultiplied);
    // The wide picture is cropped to the tall box, and the two ends of the last column show that
    // its full height was kept.
    EXPECT_EQ(pixel(sharp, 349, 0), red.rgba());
    EXPECT_EQ(pixel(sharp, 349, 437), blue.rgba());
    // Where the halves meet, the blurred copy mixes them.
    const QRgb mixed = pixel(blurred, 100, 219);
    EXPECT_GT(qRed(mixed), 20);
    EXPECT_GT(qBlue(mixed), 20);
    uninstall_qt_main_thread_poster();
}

// It runs while the settings window is built: below the caller's priority. The desktop's
// answer, a child of the worker, names the picture only when it runs below the caller.
TEST_F(DesktopWallpaper, TheWorkerRunsBelowTheCallersPriority) {
    const int caller = test::own_thread_nice();
    // 19 is the highest nice value on Linux, so a worker could not go below it.
    if (caller >= 19) GTEST_SKIP() << "the tests already run at the lowest priority";
    install_qt_main_thread_poster(QCoreApplication::instance());
    save(halves(64, 64, false, red, blue), dir / "light.png");
    const fs::path bin = dir / "nice-gsettings";
    // The script gives the same reply to every question: the picture's address if its own nice
    // value is above the caller's, otherwise an empty name. At the wrong priority no picture is
    // found and the wait below fails.
    write_file(bin / "gsettings", "#!/bin/sh\n[ \"$(nice)\" -gt " + std::to_string(caller) + " ] && echo \"'" +
                                      (dir / "light.png").string() + "'\" || echo \"''\"\n");
    fs::permissions(bin / "gsettings", fs::perms::owner_all);
    // The script's folder comes first so that it wins over an installed gsettings. The system
    // folders stay because the script itself calls nice.
    const ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");

    QObject owner;
    bool taken = false;
    WallpaperRequest request{std::this_thread::get_id(), &owner, [&](const WallpaperPictures&) { taken = true; },
                             1.0f, 64, 64, 64};
    ASSERT_TRUE(start_desktop_wallpaper(request));
    // EXPECT lets a timeout go on to the uninstall below, so the poster does not stay behind for
    // later tests.
    EXPECT_TRUE(test::run_loop_until([&] { return taken; }));
    uninstall_qt_main_thread_poster();
}

TEST(ApplyDesktopWallpaper, OnlyTheAskingThreadAndALiveOwnerTakePictures) {
    QImage sharp(4, 4, QImage::Format_RGBA8888_Premultiplied);
    sharp.fill(Qt::red);
    const WallpaperPictures pictures{sharp, sharp.copy()};

    int takes = 0;
    QObject owner;
    WallpaperRequest request{{}, &owner, [&](const WallpaperPictures& taken) {
                                 ++takes;
                                 EXPECT_EQ(taken.sharp, sharp);
                             }};
    // Borrows the id of another thread. The join makes sure it is written before it is read, and
    // it can't equal the id of this running thread.
    std::thread([&] { request.ui_thread = std::this_thread::get_id(); }).join();
    apply_desktop_wallpaper(request, pictures);
    EXPECT_EQ(takes, 0) << "another thread than the one that asked";

    request.ui_thread = std::this_thread::get_id();
    apply_desktop_wallpaper(request, pictures);
    EXPECT_EQ(takes, 1);
    apply_desktop_wallpaper(request, std::nullopt);
    EXPECT_EQ(takes, 1) << "nothing made: the owner keeps what it had";

    {
        QObject closed;
        // The owner dies at the end of this block while the request still names it. The request
        // has to notice that, as the callback must not run for a destroyed object.
        request.owner = &closed;
    }
    apply_desktop_wallpaper(request, pictures);
    EXPECT_EQ(takes, 1) << "the owner is gone";
}

}  // namespace
}  // namespace kvn
