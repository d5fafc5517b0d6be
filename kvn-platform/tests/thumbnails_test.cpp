/*
 * Builds small PNG files with chosen text chunks and checks how a cached thumbnail is named,
 * found, matched to its picture and drawn into a square. The first tests take the steps singly:
 * path to URI, URI to file name, size to folder order, and text chunks to a match. The
 * ThumbnailCache fixture then stores files in a temporary home and runs the whole lookup through
 * thumbnail_path. Its picture has a fixed modification time, which the stored thumbnails have to
 * record.
 */
#include "desktop/thumbnails.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QColor>

#include <fmt/format.h>

#include "platform_test_support.h"
#include "png_chunks.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::big_endian;
using kvn::test::png_chunk;
using kvn::test::ScopedHome;
using kvn::test::TempDir;
using kvn::test::write_file;

using Texts = std::vector<std::pair<std::string, std::string>>;

// A tEXt chunk holds the key, a zero byte and the value. The chunks keep the order given, which
// the matching test uses to put the URI before or after the time.
std::string text_chunks(const Texts& texts) {
    std::string chunks;
    for (const auto& [key, value] : texts) chunks += png_chunk("tEXt", key + std::string(1, '\0') + value);
    return chunks;
}

// A PNG of `image` with tEXt chunks before its image data, or after it.
std::string png_with_texts(const QImage& image, const Texts& texts, bool after_image_data = false) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    std::string png = encoded.toStdString();
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. So the empty IEND
    // takes the last 12 bytes, and the IDAT chunk begins 4 bytes before its name.
    const auto anchor = after_image_data ? png.size() - 12 : png.find("IDAT") - 4;  // IEND is last
    png.insert(anchor, text_chunks(texts));
    return png;
}

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// Escaping works on bytes, not characters: ä is two bytes in UTF-8 and gives %C3%A4, and bytes
// that are not valid UTF-8 are escaped as well.
TEST(Thumbnails, FileUris) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/a/My Photo.jpg", "file:///home/a/My%20Photo.jpg"},
        {"/tmp/\xC3\xA4.png", "file:///tmp/%C3%A4.png"},
        {"/a/100%;#?[]\"<>\\^`{|}", "file:///a/100%25%3B%23%3F%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"/a/!$&'()*+,-.:=@_~", "file:///a/!$&'()*+,-.:=@_~"},
        {"/bad/\xff\x01", "file:///bad/%FF%01"},
    };
    for (const auto& [path, uri] : cases) EXPECT_EQ(file_uri_for_path(path), uri);
}

// The cache's file name is the MD5 of the URI, as md5sum computes it.
TEST(Thumbnails, NamesAreTheMd5OfTheUri) {
    if (!test::have_program("md5sum")) GTEST_SKIP() << "md5sum is not installed";
    for (const char* path : {"/home/a/My Photo.jpg", "/tmp/\xC3\xA4.png", "/", "/bad/\xff"}) {
        const std::string uri = file_uri_for_path(path);
        // printf '%s' adds no newline, which would change the digest. md5sum prints 32 hex digits
        // first, then a file name that is cut off.
        const auto peer = test::run_shell("printf '%s' " + test::shell_quoted(uri) + " | md5sum");
        ASSERT_GE(peer.output.size(), 32u);
        EXPECT_EQ(thumbnail_file_name(uri), peer.output.substr(0, 32) + ".png") << uri;
    }
}

// The smallest folder that covers the size comes first, then the larger ones upwards, then the
// smaller ones downwards. The folders hold 128, 256, 512 and 1024 pixels, so 200 starts at large
// and leaves normal for last. Sizes above 1024 start at the largest.
TEST(Thumbnails, FolderOrderBySize) {
    using Folders = std::vector<std::string_view>;
    const std::pair<std::uint32_t, Folders> cases[] = {
        {96, {"normal", "large", "x-large", "xx-large"}},
        {128, {"normal", "large", "x-large", "xx-large"}},
        {200, {"large", "x-large", "xx-large", "normal"}},
        {600, {"xx-large", "x-large", "large", "normal"}},
        {2000, {"xx-large", "x-large", "large", "normal"}},
    };
    for (const auto& [size, folders] : cases) EXPECT_EQ(thumbnail_folders_for_size(size), folders) << size;
}

// A thumbnail belongs to the file's version when its modification time matches, and to the
// file when its URI (if it records one) matches.
TEST(Thumbnails, MatchingVersion) {
    const std::string uri = "file:///tmp/a.jpg";
    const QImage image = filled(4, 4, Qt::red);
    struct Case {
        Texts texts;
        bool after_image_data;
        bool matches;
    };
    // The time may have a plus sign and white space around it, but no exponent, and
    // 18446744073709551616 is one more than 64 bits can hold. A foreign URI rules the file out on
    // either side of the time. Text after the image data is not considered.
    const Case cases[] = {
        {{{"Thumb::MTime", "1700000000"}}, false, true},
        {{{"Thumb::URI", uri}, {"Thumb::MTime", "+1700000000"}}, false, true},
        {{{"Thumb::MTime", " 1700000000\n"}, {"Software", "x"}}, false, true},
        {{{"Thumb::MTime", "1700000001"}}, false, false},
        {{{"Thumb::MTime", "-5"}}, false, false},
        {{{"Thumb::MTime", "17e8"}}, false, false},
        {{{"Thumb::MTime", ""}}, false, false},
        {{{"Thumb::MTime", "18446744073709551616"}}, false, false},
        {{{"Thumb::MTime", "17000\xff"}}, false, false},
        {{{"Software", "x"}}, false, false},
        {{{"Thumb::MTime", "1700000000"}}, true, false},
        {{{"Thumb::MTime", "1700000000"}, {"Thumb::URI", uri}}, false, true},
        {{{"Thumb::MTime", "1700000000"}, {"Thumb::URI", "file:///tmp/b.jpg"}}, false, false},
        {{{"Thumb::URI", "file:///tmp/b.jpg"}, {"Thumb::MTime", "1700000000"}}, false, false},
    };
    for (const Case& c : cases) {
        const std::string png = png_with_texts(image, c.texts, c.after_image_data);
        EXPECT_EQ(thumbnail_matches(png, 1700000000, uri), c.matches) << c.texts.front().second;
    }
    const std::string good = png_with_texts(image, {{"Thumb::MTime", "1700000000"}});
    EXPECT_FALSE(thumbnail_matches("GIF89a", 1700000000, uri));
    // The cut falls before the time's chunk is complete: signature and header take 33 bytes and
    // that chunk another 35, so it can't end before byte 68.
    EXPECT_FALSE(thumbnail_matches(good.substr(0, 60), 1700000000, uri));
    std::string lying = good;
    // The header chunk's length field directly follows the 8-byte signature.
    lying.replace(8, 4, big_endian(0x7FFFFFFF));  // the header chunk claims more than the file holds
    EXPECT_FALSE(thumbnail_matches(lying, 1700000000, uri));
}

class ThumbnailCache : public ::testing::Test {
protected:
    ThumbnailCache() {
        write_file(file_, "picture");
        // The extra 750 milliseconds check that whole seconds are compared, as the thumbnails
        // record 1700000000.
        const timespec times[2] = {{1700000000, 750000000}, {1700000000, 750000000}};
        ::utimensat(AT_FDCWD, file_.c_str(), times, 0);
    }

    // Files the PNG under the name the lookup will compute for the fixture's picture, whatever the
    // PNG itself claims.
    void store(std::string_view folder, const std::string& png) {
        write_file(root_ / "cache/thumbnails" / folder / thumbnail_file_name(file_uri_for_path(file_)), png);
    }

    std::string current(const QImage& image) {
        return png_with_texts(image, {{"Thumb::URI", file_uri_for_path(file_)}, {"Thumb::MTime", "1700000000"}});
    }

    // The order matters: home_ and file_ are both initialised from root_, and the folder must
    // outlive the changed home.
    TempDir root_;
    ScopedHome home_{root_.path()};
    fs::path file_ = root_ / "pictures/My Photo ä.jpg";
};

TEST_F(ThumbnailCache, PictureFitsTheSquare) {
    // 256 × 128 at size 64: 64 × 32 pixels centred at y = 16 on transparency.
    store("large", current(filled(256, 128, QColor(200, 100, 50, 128))));
    // Size 64 looks in normal first, finds nothing there and goes on to large. The picture covers
    // rows 16 to 47, so the checks sit on both sides of each edge.
    const auto picture = thumbnail_path(file_, 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(picture->size(), QSize(64, 64));
    EXPECT_EQ(picture->bytesPerLine(), 64 * 4);
    EXPECT_EQ(qAlpha(picture->pixel(32, 15)), 0);
    EXPECT_EQ(qAlpha(picture->pixel(32, 16)), 128);
    EXPECT_EQ(qAlpha(picture->pixel(32, 47)), 128);
    EXPECT_EQ(qAlpha(picture->pixel(32, 48)), 0);

    // Unscaled, the premultiplied bytes are (value × alpha + 127) / 255.
    store("normal", current(filled(64, 64, QColor(200, 100, 50, 128))));
    const auto exact = thumbnail_path(file_, 64);
    ASSERT_TRUE(exact);
    const uchar* pixel = exact->constScanLine(10) + 10 * 4;
    // With alpha 128, red is (200 × 128 + 127) / 255 = 100 rounded down, green 50 and blue 25.
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{100, 50, 25, 128}));

    // Size 2000 starts at xx-large and enlarges a 1024-pixel thumbnail.
    store("xx-large", current(filled(1024, 512, Qt::blue)));
    const auto large = thumbnail_path(file_, 2000);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), QSize(2000, 2000));
    EXPECT_EQ(qAlpha(large->pixel(1000, 499)), 0);
    EXPECT_EQ(qAlpha(large->pixel(1000, 500)), 255);
}

TEST_F(ThumbnailCache, StaleOrForeignThumbnailsAreNotUsed) {
    // One second older than the picture, which is enough to make it stale.
    store("large", png_with_texts(filled(8, 8, Qt::red), {{"Thumb::MTime", "1699999999"}}));
    EXPECT_FALSE(thumbnail_path(file_, 200));
    // The next folder in the order serves.
    store("normal", current(filled(8, 8, Qt::green)));
    const auto picture = thumbnail_path(file_, 200);
    ASSERT_TRUE(picture);
    // Green shows that the thumbnail came from normal and not from the stale red one.
    EXPECT_EQ(qGreen(picture->pixel(100, 100)), 255);
    // A thumbnail that records another file's URI is not this file's.
    store("normal", png_with_texts(filled(8, 8, Qt::green),
                                   {{"Thumb::URI", "file:///elsewhere.jpg"}, {"Thumb::MTime", "1700000000"}}));
    EXPECT_FALSE(thumbnail_path(file_, 200));

    // A relative path, a size of zero and a missing picture each give no thumbnail.
    EXPECT_FALSE(thumbnail_path(fs::relative(file_, root_.path()), 64));
    EXPECT_FALSE(thumbnail_path(file_, 0));
    EXPECT_FALSE(thumbnail_path(root_ / "missing.jpg", 64));
}

// A PNG that claims 60000 × 60000 pixels is refused before the decoder allocates for it, and
// so is one whose claimed size would overflow the reckoning.
TEST_F(ThumbnailCache, DecodingStaysWithinTheLimit) {
    // At 8 bytes for a 16-bit RGBA pixel, the second header asks for 2^31 × 2^30 × 8 = 2^64 bytes,
    // which a 64-bit product would turn into 0 and let pass a plain limit check.
    const std::tuple<std::uint32_t, std::uint32_t, char> headers[] = {{60000, 60000, 8}, {0x80000000, 0x40000000, 16}};
    for (const auto& [width, height, depth] : headers) {
        std::string png(kvn::test::png_signature);
        png += png_chunk("IHDR", big_endian(width) + big_endian(height) + depth + std::string("\x06\x00\x00\x00", 4));
        png += text_chunks({{"Thumb::MTime", "1700000000"}});
        png += png_chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
        png += png_chunk("IEND", "");
        // The header and time must be accepted, or the refusal below would prove nothing about the
        // size limit.
        ASSERT_TRUE(thumbnail_matches(png, 1700000000, file_uri_for_path(file_)));
        store("normal", png);
        EXPECT_FALSE(thumbnail_path(file_, 64)) << width;
    }

    // A valid version that cannot be decoded ends the search.
    std::string broken = current(filled(8, 8, Qt::red));
    // Overwrites the start of the compressed data. The text chunks lie before it and stay whole,
    // so the file still matches the picture's version.
    broken.replace(broken.find("IDAT") + 4, 4, "\xff\xff\xff\xff");
    store("large", broken);
    store("normal", current(filled(8, 8, Qt::red)));
    // Size 200 meets the broken file in large first. The good one in normal is not tried in its
    // place.
    EXPECT_FALSE(thumbnail_path(file_, 200));
    // So does a square too large to hold.
    EXPECT_FALSE(thumbnail_path(file_, 60000));
}

}  // namespace
}  // namespace kvn
