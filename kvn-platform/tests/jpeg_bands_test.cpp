/*
 * Decodes JPEGs in bands and holds the result against Qt's own reader, pixel by pixel and with the
 * colour space. The fixture first writes its pictures with Pillow and re-saves one through Qt with
 * a colour profile; the tests then either compare images or expect an empty result for input that
 * the band decoder leaves to its caller.
 */
#include "desktop/jpeg_bands.h"

#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 192 * 2^20 = 201326592 bytes, far above the 1267684 bytes that a fixture picture takes at four
// bytes per pixel, so only the test that passes its own limit runs into one.
constexpr std::uint64_t limit = std::uint64_t{192} << 20;

class JpegBandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Noise, an odd size and every common chroma sampling: band edges fall inside MCUs'
        // context rows, where a wrong skip would show.
        const auto made = test::run_shell(std::string(test::system_python) + " - " + test::shell_quoted(root_.path().string()) +
                                          R"( <<'PY'
import random, sys
from PIL import Image
out = sys.argv[1]
noise = Image.frombytes("RGB", (613, 517), random.Random(7).randbytes(613 * 517 * 3))
for name, sampling in (("444", 0), ("422", 1), ("420", 2)):
    noise.save(out + "/noise" + name + ".jpg", quality=90, subsampling=sampling)
noise.save(out + "/progressive.jpg", quality=90, progressive=True)
noise.convert("L").save(out + "/grey.jpg")
noise.convert("CMYK").save(out + "/cmyk.jpg")
data = open(out + "/noise420.jpg", "rb").read()
open(out + "/cut.jpg", "wb").write(data[: len(data) // 2])
open(out + "/not.jpg", "wb").write(b"not a picture")
PY)");
        ASSERT_EQ(made.status, 0) << "Pillow is needed (scripts/setup installs python3-pil)";
        const std::string bytes = test::read_file(root_ / "noise420.jpg");
        QImage tagged = QImage::fromData(QByteArray::fromStdString(bytes));
        // Setting the colour space only tags the image and leaves its pixel values alone; the JPEG
        // saved below then carries a profile.
        tagged.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        ASSERT_TRUE(tagged.save(QString::fromStdString((root_ / "profile.jpg").string()), "JPEG", 90));
    }

    TempDir root_{"kvn-jpeg-bands"};
};

TEST_F(JpegBandsTest, BandsGiveThePixelsOfQtsReader) {
    for (const char* name : {"noise444.jpg", "noise422.jpg", "noise420.jpg", "profile.jpg"}) {
        const fs::path path = root_ / name;
        QImage expected = QImageReader(QString::fromStdString(path.string())).read();
        ASSERT_FALSE(expected.isNull()) << name;
        expected.convertTo(QImage::Format_RGB32);
        // The pictures have 517 rows, so 1000 asks for more bands than there are rows and must
        // still give the whole image.
        for (const std::size_t bands : {1u, 2u, 3u, 8u, 1000u}) {
            const auto decoded = decode_jpeg_in_bands(path, bands, limit);
            ASSERT_TRUE(decoded) << name << " in " << bands;
            EXPECT_EQ(decoded->format(), QImage::Format_RGB32);
            EXPECT_TRUE(*decoded == expected) << name << " in " << bands;
            EXPECT_EQ(decoded->colorSpace(), expected.colorSpace()) << name;
        }
    }
    // Without a valid colour space here, the comparison above could pass with two invalid ones.
    EXPECT_TRUE(QImageReader(QString::fromStdString((root_ / "profile.jpg").string())).read().colorSpace().isValid());
}

// What the bands leave to Qt's reader: other kinds of JPEG, damage, files too large.
TEST_F(JpegBandsTest, OtherFilesAreLeftToTheCaller) {
    for (const char* name : {"progressive.jpg", "grey.jpg", "cmyk.jpg", "cut.jpg", "not.jpg", "missing.jpg"})
        EXPECT_FALSE(decode_jpeg_in_bands(root_ / name, 4, limit)) << name;
    EXPECT_FALSE(decode_jpeg_in_bands(root_.path(), 4, limit));
    // The limit counts decoded bytes and is inclusive: 613 * 517 * 4 = 1267684 is accepted, one
    // byte less is refused.
    EXPECT_FALSE(decode_jpeg_in_bands(root_ / "noise420.jpg", 4, 613 * 517 * 4 - 1));
    EXPECT_TRUE(decode_jpeg_in_bands(root_ / "noise420.jpg", 4, 613 * 517 * 4));
}

}  // namespace
}  // namespace kvn
