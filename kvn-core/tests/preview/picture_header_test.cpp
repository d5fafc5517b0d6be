/*
 * Checks that picture dimensions are read from the first bytes of a file, without decoding it, and
 * from the root element of an SVG. Small builders assemble just enough of a JPEG, BMP, ICO, GIF,
 * TIFF, WebP or PNG header to carry a size; sniff writes the bytes to a temporary file, because
 * picture_header_size works on a descriptor. A second test has Pillow and cwebp write real files
 * and compares the results with those of ImageMagick, so a misreading shared by the builders and
 * the parser would show.
 */
#include "preview/picture_header.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/unique_fd.h"
#include "preview_peer.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The four byte-order helpers build on each other: the 32-bit forms split the value into halves
// and differ in which half goes first, so 0x01020304 becomes 04 03 02 01 or 01 02 03 04. The
// 16-bit forms keep only the low 16 bits of what they are given.
std::string le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(std::uint32_t v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// A file that cannot be opened gives the same empty result as one whose format is unknown.
std::optional<PictureSize> sniff_file(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    return picture_header_size(fd.get());
}

// The directory object must live until the size has been read; the descriptor is already closed by
// the time it goes out of scope.
std::optional<PictureSize> sniff(const std::string& bytes) {
    TempDir dir("kvn-picture");
    test::write_file(dir / "p", bytes);
    return sniff_file(dir / "p");
}

// Ends after the 13 bytes of IHDR data, with no checksum or image data. Strings with zero bytes
// are given an explicit length, since a plain literal would end at the first zero. Width begins at
// byte 16 and height at byte 20, so the case cut to 20 bytes loses exactly the height.
std::string png_head(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5);
}

// The length field of a JPEG segment counts its own two bytes but not the marker, hence the + 2: a
// payload of "xyz" is stored with length 5. A wrong value would send a parser that skips by length
// to the wrong place.
std::string jpeg_segment(unsigned marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} + be16(static_cast<std::uint32_t>(payload.size() + 2)) + payload;
}

// A frame header stores the height before the width, the reverse of the parameters here. One byte
// of sample precision comes first, so the case cut to seven bytes ends after the height and before
// the width.
std::string jpeg_frame(unsigned marker, std::uint32_t w, std::uint32_t h) {
    return jpeg_segment(marker, std::string(1, '\x08') + be16(h) + be16(w) + std::string("\x03\x01\x11\x00", 4));
}

// The 40-byte info header, without the file header, because icons embed it in this form. A
// negative height marks rows stored from the top down; the cast keeps its two's complement bits.
std::string bmp_info(std::uint32_t w, std::int32_t h) {
    return le32(40) + le32(w) + le32(static_cast<std::uint32_t>(h)) + le16(1) + le16(24) + std::string(24, '\0');
}

// 54 is the 14-byte file header plus the 40-byte info header, used both as the file size and as
// the offset of the pixels.
std::string bmp_file(std::uint32_t w, std::int32_t h) { return "BM" + le32(54) + le32(0) + le32(54) + bmp_info(w, h); }

// An icon directory over the given images, each placed after the directory.
std::string ico_file(const std::vector<std::string>& images) {
    std::string out = std::string("\0\0\1\0", 4) + le16(static_cast<std::uint32_t>(images.size()));
    // The header takes 6 bytes and each entry 16, so three images start at byte 54 and a single
    // one at byte 22.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const std::string& image : images) {
        // The eight bytes that would describe the image, its width and height among them, stay
        // zero. The expected sizes can therefore only come from the embedded BMP and PNG headers.
        out += std::string(8, '\0') + le32(static_cast<std::uint32_t>(image.size())) + le32(offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

// The flag byte 0x80 announces a global colour table of two entries, which is the six zero bytes.
// A parser has to step over them to reach the blocks.
std::string gif_file(std::uint32_t screen_w, std::uint32_t screen_h, const std::string& blocks) {
    return "GIF89a" + le16(screen_w) + le16(screen_h) + std::string("\x80\0\0", 3) + std::string(6, '\0') + blocks;
}

std::string gif_image(std::uint32_t w, std::uint32_t h) { return "\x2C" + le16(0) + le16(0) + le16(w) + le16(h) + '\0'; }

// One 12-byte directory entry with a count of 1. A SHORT (type 3) sits at the start of the
// four-byte value field, so in big-endian order the two zero bytes must follow it; writing it as a
// 32-bit number would put it in the wrong half. In little-endian order both ways give the same
// bytes.
std::string tiff_entry(bool le, std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
    if (le) return le16(tag) + le16(type) + le32(1) + (type == 3 ? le16(value) + le16(0) : le32(value));
    return be16(tag) + be16(type) + be32(1) + (type == 3 ? be16(value) + be16(0) : be32(value));
}

// The extended header stores each dimension minus one in three bytes, low byte first: a width of
// 1920 is passed as 1919 and written as 7F 07 00.
std::string webp_vp8x(std::uint32_t w_minus_1, std::uint32_t h_minus_1) {
    const auto le24 = [](std::uint32_t v) { return le16(v & 0xFFFF) + std::string(1, static_cast<char>(v >> 16)); };
    return "RIFF" + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') + le24(w_minus_1) + le24(h_minus_1);
}

TEST(PictureHeader, KnownHeadersAndTheirEdges) {
    const std::string soi("\xFF\xD8", 2);
    // The answer when a walk through the header reaches its step limit, kept apart from the empty
    // result that means the format was not recognised.
    const PictureSize endless{0xFFFFFFFF, 0xFFFFFFFF};
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureSize> expected;
    };
    // Where a file names several sizes, the larger value wins for each dimension on its own: a GIF
    // screen of 50 x 40 with a frame of 20 x 60 gives 50 x 60. An icon's BMP header covers picture
    // and mask together, so a stored height of 64 means 32. The magnitude of the smallest 32-bit
    // height, 2147483648, does not fit a signed 32-bit integer. The GIF with 140,000 bytes of
    // value 1 is 70,000 sub-blocks of one data byte each.
    const std::vector<Case> cases = {
        {"baseline JPEG after an APP0", soi + jpeg_segment(0xE0, "JFIF\0") + jpeg_frame(0xC0, 640, 480), PictureSize{640, 480}},
        {"progressive JPEG after C4 and C8, which are skipped by length",
         soi + jpeg_segment(0xC4, std::string(20, '\x01')) + jpeg_segment(0xC8, "xyz") + jpeg_frame(0xC2, 33, 77),
         PictureSize{33, 77}},
        {"JPEG with a fill byte and a restart marker", soi + std::string("\xFF\xFF\xD0", 3) + jpeg_frame(0xC1, 5, 6),
         PictureSize{5, 6}},
        {"JPEG whose first segment is a scan", soi + jpeg_segment(0xDA, "abc") + jpeg_frame(0xC0, 1, 1), std::nullopt},
        {"JPEG cut inside the frame header", soi + jpeg_frame(0xC0, 9, 9).substr(0, 7), std::nullopt},
        {"JPEG of endless fill bytes stops at the step limit", soi + std::string(70000, '\xFF'), endless},
        {"FF without D8 and under six bytes", std::string("\xFF\x01\x02", 3), std::nullopt},
        {"BMP bottom-up", bmp_file(120, 80), PictureSize{120, 80}},
        {"BMP top-down reports the positive height", bmp_file(120, -80), PictureSize{120, 80}},
        {"BMP height of the 32-bit minimum", bmp_file(1, INT32_MIN), PictureSize{1, 2147483648u}},
        {"BMP core header", "BM" + le32(0) + le32(0) + le32(26) + le32(12) + le16(300) + le16(200) + le16(1) + le16(24),
         PictureSize{300, 200}},
        {"BMP with an unknown header size", "BM" + le32(0) + le32(0) + le32(0) + le32(13) + std::string(12, '\0'),
         std::nullopt},
        {"ICO of 16, 32 and a 256 PNG", ico_file({bmp_info(16, 32), bmp_info(32, 64), png_head(256, 256)}),
         PictureSize{256, 256}},
        {"ICO BMP entry stores picture and mask", ico_file({bmp_info(32, 64)}), PictureSize{32, 32}},
        {"ICO with no entries", std::string("\0\0\1\0\0\0", 6), std::nullopt},
        {"ICO whose entry points past the end", ico_file({std::string(4, 'x')}), std::nullopt},
        {"GIF frame larger than the screen", gif_file(10, 10, "\x21\xF9\x04" + std::string(4, '\0') + '\0' + gif_image(20, 30)),
         PictureSize{20, 30}},
        {"GIF frame smaller than the screen", gif_file(50, 40, gif_image(20, 60)), PictureSize{50, 60}},
        {"GIF without an image descriptor", gif_file(50, 40, "\x3B"), PictureSize{50, 40}},
        {"GIF of endless extension sub-blocks", gif_file(5, 5, "\x21\xFE" + std::string(140000, '\x01')), endless},
        {"TIFF little-endian, SHORT width and LONG height",
         "II*" + std::string(1, '\0') + le32(8) + le16(2) + tiff_entry(true, 256, 3, 700) + tiff_entry(true, 257, 4, 90000),
         PictureSize{700, 90000}},
        {"TIFF big-endian, LONG width and SHORT height",
         "MM" + std::string("\0*", 2) + be32(8) + be16(3) + tiff_entry(false, 256, 4, 123) + tiff_entry(false, 258, 3, 8) +
             tiff_entry(false, 257, 3, 45),
         PictureSize{123, 45}},
        {"TIFF repeated tag: the larger value", "II*" + std::string(1, '\0') + le32(8) + le16(3) +
                                                    tiff_entry(true, 256, 3, 10) + tiff_entry(true, 256, 3, 12) +
                                                    tiff_entry(true, 257, 3, 4),
         PictureSize{12, 4}},
        {"TIFF without height", "II*" + std::string(1, '\0') + le32(8) + le16(1) + tiff_entry(true, 256, 3, 10), std::nullopt},
        {"TIFF whose directory lies past the end", "II*" + std::string(1, '\0') + le32(0xFFFFFFF0), std::nullopt},
        {"extended WebP 1 x 1 stores 0 and 0", webp_vp8x(0, 0), PictureSize{1, 1}},
        {"extended WebP", webp_vp8x(1919, 1079), PictureSize{1920, 1080}},
        {"simple lossy WebP is not recognised", "RIFF" + le32(30) + "WEBPVP8 " + std::string(18, '\0'), std::nullopt},
        {"PNG", png_head(1000, 800), PictureSize{1000, 800}},
        {"20 bytes of PNG signature", png_head(1, 1).substr(0, 20), std::nullopt},
        {"one byte", "x", std::nullopt},
        {"text", "hello, this is no picture at all", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sniff(c.bytes), c.expected) << c.what;
    }
}

// A directory can be opened for reading, but reading from it fails. This covers the failing read,
// and -1 covers the invalid descriptor.
TEST(PictureHeader, UnreadableDescriptorGivesNothing) {
    EXPECT_EQ(picture_header_size(-1), std::nullopt);
    TempDir dir("kvn-picture");
    UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(picture_header_size(folder.get()), std::nullopt);
}

// Real files of every known format, written by Pillow and cwebp, measured by ImageMagick.
TEST(PictureHeader, SizesAgreeWithImageMagick) {
    // Both tools must be present; the && makes the command fail if either is missing, and the test
    // is then skipped, not failed.
    if (test::command_output("command -v identify && command -v cwebp") == std::nullopt) {
        GTEST_SKIP() << "identify or cwebp missing (scripts/setup installs them)";
    }
    TempDir dir("kvn-picture-peer");
    const auto made = test::run_python(R"PY(
import sys
from PIL import Image
out = sys.argv[1]
def img(w, h, mode="RGB"):
    return Image.new(mode, (w, h), (200, 30, 90) if mode == "RGB" else (200, 30, 90, 128))
img(37, 23).save(out + "/a.png")
img(1, 1).save(out + "/one.png")
img(301, 7).save(out + "/b.jpg", quality=80)
img(64, 129).save(out + "/c.jpg", progressive=True)
img(17, 300).save(out + "/d.gif")
img(255, 3).save(out + "/e.bmp")
img(99, 101).save(out + "/f.tif")
Image.new("I;16B", (71, 13)).save(out + "/j.tif")  # Pillow writes this mode big-endian
img(48, 48, "RGBA").save(out + "/g.ico", sizes=[(16, 16), (32, 32), (48, 48)])
img(256, 256, "RGBA").save(out + "/h.ico", sizes=[(16, 16), (256, 256)])
img(333, 222, "RGBA").save(out + "/alpha.png")
)PY",
                                       test::shell_quote(dir.path().string()));
    ASSERT_TRUE(made) << "Pillow could not write the fixtures";
    // The source has an alpha channel, which makes cwebp write the extended format. The simple
    // lossy format would not do here, as the table above expects it to go unrecognised.
    ASSERT_TRUE(test::command_output("cwebp -quiet -alpha_q 50 " + test::shell_quote((dir / "alpha.png").string()) + " -o " +
                                     test::shell_quote((dir / "i.webp").string())));
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // Only the source for i.webp, not a fixture of its own.
        if (entry.path().filename() == "alpha.png") continue;
        // The doubled backslash leaves the \n for identify to expand, so a file with several
        // pictures prints one line for each.
        const auto listing = test::command_output("identify -format '%w %h\\n' " + test::shell_quote(entry.path().string()));
        ASSERT_TRUE(listing) << entry.path();
        // A multi-picture file (ICO) is as large as its largest picture.
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::istringstream lines(*listing);
        for (std::uint32_t w = 0, h = 0; lines >> w >> h;) {
            width = std::max(width, w);
            height = std::max(height, h);
        }
        // The extra parentheses are needed: braces do not shield the comma from the macro, which
        // would see three arguments.
        EXPECT_EQ(sniff_file(entry.path()), (PictureSize{width, height})) << entry.path().filename();
        ++checked;
    }
    // Ten files from the script, without alpha.png, plus i.webp. The exact count catches a fixture
    // that was never written.
    EXPECT_EQ(checked, 11);
}

// Both width and height must be usable; otherwise the viewBox decides, and without a usable one
// there is no result. A percentage or an em has no fixed pixel size, so neither is usable.
TEST(SvgPictureSize, FromTheRootElementsSizeOrViewBox) {
    struct Case {
        const char* name;
        std::string svg;
        std::optional<PictureSize> size;
    };
    // Lengths are converted at 96 pixels per inch and rounded to the nearest whole: 210mm is 210 /
    // 25.4 * 96 = 793.7, so 794, and 72pt is one inch, so 96. Of a viewBox only the third and
    // fourth numbers count, which turns "-10,-10, 24.6,12" into 25 x 12. The row with a prolog has
    // decoys: an svg tag inside a comment and an element whose name merely begins with svg.
    const std::vector<Case> cases = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="800"/>)", PictureSize{1200, 800}},
        {"pixel unit, single quotes, spaces", "<svg width = '64px'\n height='48.4px'>", PictureSize{64, 48}},
        {"absolute units at 96 per inch", R"(<svg width="1in" height="72pt">)", PictureSize{96, 96}},
        {"millimetres", R"(<svg width="210mm" height="297mm">)", PictureSize{794, 1123}},
        {"viewBox without size", R"(<svg viewBox="0 0 300 150">)", PictureSize{300, 150}},
        {"viewBox with commas", R"(<svg viewBox="-10,-10, 24.6,12">)", PictureSize{25, 12}},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 40 30">)", PictureSize{40, 30}},
        {"after a prolog and a comment",
         "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" --><svgfoo width=\"2\" height=\"2\"/><svg width=\"5\" height=\"6\">",
         PictureSize{5, 6}},
        {"width only", R"(<svg width="100">)", std::nullopt},
        {"em needs a font", R"(<svg width="10em" height="10em">)", std::nullopt},
        {"zero", R"(<svg width="0" height="0" viewBox="0 0 0 0">)", std::nullopt},
        {"short viewBox", R"(<svg viewBox="0 0 300">)", std::nullopt},
        {"no svg element", "<html><body/></html>", std::nullopt},
        {"attribute past the tag", R"(<svg><rect width="10" height="10"/></svg>)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(svg_picture_size(c.svg), c.size) << c.name;
}

}  // namespace
}  // namespace kvn
