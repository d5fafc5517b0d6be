/*
 * Encodes picture files with encode_feedback_images and has ImageMagick judge the results, so the
 * encoder is not measured with its own decoder. In the fixture's tests a source is made in a
 * temporary directory, goes through accepted or refused, and the bytes that come back are written
 * out again for identified and psnr to inspect by path. This needs convert, identify and compare
 * on the PATH, and Pillow for /usr/bin/python3. The last two tests touch no files and check the
 * bookkeeping of pictures still being waited for.
 */
#include "feedback_window/feedback_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// What a shell command printed (both streams).
std::string output_of(const std::string& command) {
    std::string out;
    // The redirect matters because compare prints its metric to the error stream. The exit status
    // is not looked at: compare also exits nonzero when two pictures merely differ. If the pipe
    // cannot be opened, the text stays empty.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Keeps blanks and shell signs in a path literal; the path itself must hold no single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// ImageMagick's width, height and format of a picture file.
std::string identified(const fs::path& path) {
    return output_of("identify -format '%w %h %m' " + quoted(path));
}

// The peak signal-to-noise ratio between two pictures after ImageMagick made the reference.
double psnr(const fs::path& a, const fs::path& b) {
    const std::string text = output_of("compare -metric PSNR " + quoted(a) + " " + quoted(b) + " null:");
    // Identical pictures have no noise and give "inf"; 1000 stands for that, so a test can ask for
    // an exact match. Text that is no number, such as an error message, becomes 0 and misses every
    // bound used below.
    if (text.starts_with("inf")) return 1000;
    return std::atof(text.c_str());
}

class FeedbackPictures : public testing::Test {
protected:
    fs::path out(const std::string& name, const FeedbackAttachment& attachment) const {
        write_file(dir_ / name, attachment.bytes);
        return dir_ / name;
    }
    // A refusal is recorded as a failure with its reason and an empty attachment goes back, so the
    // test runs on. ASSERT macros cannot be used here, as they need a function returning void.
    FeedbackAttachment accepted(const fs::path& source) {
        PictureResult result = encode_feedback_images(source);
        if (auto* state = std::get_if<AttachmentState>(&result)) {
            ADD_FAILURE() << source << ": " << feedback_attachment_state_debug(*state);
            return {};
        }
        return std::get<FeedbackAttachment>(std::move(result));
    }
    // A picture that was accepted gives None, which matches none of the reasons the tests expect.
    AttachmentState refused(const fs::path& source) {
        PictureResult result = encode_feedback_images(source);
        return std::holds_alternative<AttachmentState>(result) ? std::get<AttachmentState>(result) : AttachmentState::None;
    }
    // The ASSERT leaves only this function; the calling test goes on after a failed convert.
    void magick(const std::string& arguments) { ASSERT_EQ(std::system(("convert " + arguments).c_str()), 0) << arguments; }

    // Each test gets a fixture and so a directory of its own.
    TempDir dir_{"kvn-pictures"};
};

TEST_F(FeedbackPictures, PngsStayPngsWhenTheyFit) {
    magick("-size 320x200 -depth 8 gradient:navy-orange " + quoted(dir_ / "opaque.png"));
    const FeedbackAttachment opaque = accepted(dir_ / "opaque.png");
    const fs::path sent = out("opaque-sent.png", opaque);
    EXPECT_EQ(identified(sent), "320 200 PNG");
    EXPECT_EQ(psnr(dir_ / "opaque.png", sent), 1000) << "re-encoded without loss";
    EXPECT_EQ(output_of("identify -format '%[channels]' " + quoted(sent)), "srgb");
    // The preview keeps the proportions at a height of 96: 320 × 96 / 200 is 153.6, cut to 153.
    EXPECT_EQ(opaque.preview.width(), 153);
    EXPECT_EQ(opaque.preview.height(), 96);
    EXPECT_EQ(opaque.preview.format(), QImage::Format_RGBA8888);

    magick("-size 120x80 -depth 8 xc:none -fill '#ff000080' -draw 'circle 60,40 60,10' " + quoted(dir_ / "alpha.png"));
    const fs::path with_alpha = out("alpha-sent.png", accepted(dir_ / "alpha.png"));
    EXPECT_EQ(identified(with_alpha), "120 80 PNG");
    EXPECT_EQ(output_of("identify -format '%[channels]' " + quoted(with_alpha)), "srgba");
    EXPECT_EQ(psnr(dir_ / "alpha.png", with_alpha), 1000);

    // The leading bytes decide, not the name.
    fs::copy_file(dir_ / "opaque.png", dir_ / "named.jpg");
    // The sent file has no extension either, so identify has only its contents to go by.
    EXPECT_EQ(identified(out("named-sent", accepted(dir_ / "named.jpg"))), "320 200 PNG");
}

TEST_F(FeedbackPictures, LargeOnesAreScaledAndBecomeJpegsOverWhite) {
    // A plasma does not compress well: as a PNG it passes 2 MiB.
    magick("-size 1600x1200 -depth 8 plasma:fractal -alpha set -channel A -evaluate set 60% +channel " +
           quoted(dir_ / "noisy.png"));
    const fs::path sent = out("noisy-sent.jpg", accepted(dir_ / "noisy.png"));
    EXPECT_TRUE(identified(sent).ends_with(" JPEG")) << identified(sent);
    EXPECT_LE(fs::file_size(sent), feedback_picture_bytes);
    // The reference takes its size from the sent picture, and the "!" below forces exactly that
    // size, so both can be compared pixel by pixel. Flattening over white first makes a blend with
    // another colour show up as noise.
    const std::string geometry = output_of("identify -format '%wx%h' " + quoted(sent));
    magick(quoted(dir_ / "noisy.png") + " -background white -flatten -resize " + geometry + "! " +
           quoted(dir_ / "noisy-reference.png"));
    EXPECT_GT(psnr(dir_ / "noisy-reference.png", sent), 30);

    // 10,000 × 5,000 is 50 million pixels: accepted and fitted into 4096 × 4096.
    const std::string make_wide = "/usr/bin/python3 -c \"from PIL import Image, ImageDraw; im = Image.new('RGB', (10000, 5000), "
                                  "'white'); d = ImageDraw.Draw(im); d.rectangle((0, 0, 4999, 2499), fill='teal'); "
                                  "d.ellipse((5750, 2000, 9250, 5500), fill='orange'); im.save('" +
                                  (dir_ / "wide.png").string() + "')\"";
    ASSERT_EQ(std::system(make_wide.c_str()), 0);
    const fs::path wide = out("wide-sent", accepted(dir_ / "wide.png"));
    // 4096 / 10000 × 5000 is 2048. The format is left open here, and the closing blank ends the
    // height.
    EXPECT_TRUE(identified(wide).starts_with("4096 2048 ")) << identified(wide);
    EXPECT_LE(fs::file_size(wide), feedback_picture_bytes);
    magick(quoted(dir_ / "wide.png") + " -scale 4096x4096 " + quoted(dir_ / "wide-reference.png"));
    EXPECT_GT(psnr(dir_ / "wide-reference.png", wide), 35);
    // 10,001 × 5,000 is 50,005,000 pixels, just past what was accepted above. At one bit per pixel
    // that is about 6 MB even uncompressed, so the pixel count decides and not the file size.
    const std::string make_wider = "/usr/bin/python3 -c \"from PIL import Image; Image.new('1', (10001, 5000)).save('" +
                                   (dir_ / "wider.png").string() + "')\"";
    ASSERT_EQ(std::system(make_wider.c_str()), 0);
    EXPECT_EQ(refused(dir_ / "wider.png"), AttachmentState::TooBig);
}

TEST_F(FeedbackPictures, JpegsArriveUprightAndShrinkUntilTheyFit) {
    // A photo stored on its side with EXIF orientation 6 (turn 90° clockwise to view).
    const std::string make_photo = "/usr/bin/python3 -c \"from PIL import Image, ImageDraw; im = Image.new('RGB', (400, 240), "
                                   "'white'); ImageDraw.Draw(im).rectangle((0, 0, 100, 60), fill='red'); ex = Image.Exif(); "
                                   "ex[0x0112] = 6; im.save('" + (dir_ / "side.jpg").string() + "', exif=ex.tobytes(), quality=95)\"";
    ASSERT_EQ(std::system(make_photo.c_str()), 0);
    const fs::path upright = out("side-sent.jpg", accepted(dir_ / "side.jpg"));
    // identify reports the stored size, so the pixels themselves were turned. The red corner then
    // tells a right turn from a wrong one in the comparison below.
    EXPECT_EQ(identified(upright), "240 400 JPEG");
    magick(quoted(dir_ / "side.jpg") + " -auto-orient " + quoted(dir_ / "side-reference.png"));
    EXPECT_GT(psnr(dir_ / "side-reference.png", upright), 30);
    EXPECT_EQ(output_of("identify -format '%[interlace]' " + quoted(upright)), "None") << "baseline";

    // Noise at 4096 does not fit 2 MiB as a JPEG: it is shrunk by quarters until it does.
    magick("-size 4096x3000 xc: +noise Random -quality 95 " + quoted(dir_ / "noise.jpg"));
    const fs::path shrunk = out("noise-sent.jpg", accepted(dir_ / "noise.jpg"));
    const std::string size = identified(shrunk);
    // Each step keeps three quarters of both sides, rounded down: 4096 × 3000, 3072 × 2250, 2304 ×
    // 1687, 1728 × 1265. The noise is random, so any of the three shrunken sizes will do.
    EXPECT_TRUE(size == "2304 1687 JPEG" || size == "1728 1265 JPEG" || size == "3072 2250 JPEG") << size;
    EXPECT_LE(fs::file_size(shrunk), feedback_picture_bytes);
}

TEST_F(FeedbackPictures, WhatIsRefused) {
    magick("-size 10x10 xc:red " + quoted(dir_ / "a.gif"));
    magick("-size 10x10 xc:red " + quoted(dir_ / "a.bmp"));
    magick("-size 10x10 xc:red " + quoted(dir_ / "a.webp"));
    for (const char* name : {"a.gif", "a.bmp", "a.webp"}) EXPECT_EQ(refused(dir_ / name), AttachmentState::Kind) << name;
    fs::create_directories(dir_ / "folder.png");
    EXPECT_EQ(refused(dir_ / "folder.png"), AttachmentState::Kind);
    EXPECT_EQ(refused(dir_ / "missing.png"), AttachmentState::Unreadable);
    // The eight signature bytes get it past the check of its kind; decoding then fails, hence
    // Unreadable and not Kind.
    write_file(dir_ / "broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
    EXPECT_EQ(refused(dir_ / "broken.png"), AttachmentState::Unreadable);
    // Past 64 MiB the file is not even read.
    magick("-size 10x10 xc:red " + quoted(dir_ / "huge.png"));
    // Growing the file keeps the valid 10 × 10 picture at its start, so its length alone is the
    // reason to refuse it.
    fs::resize_file(dir_ / "huge.png", feedback_picture_file_limit + 1);
    EXPECT_EQ(refused(dir_ / "huge.png"), AttachmentState::TooBig);
}

TEST(FeedbackPictureList, StoredAsTheyFinish) {
    FeedbackImages images;
    // Three results arrive for two waits: refusals count as finished too, and the count stops at 0
    // instead of wrapping.
    images.pending = 2;
    EXPECT_EQ(store_feedback_image(images, AttachmentState::TooBig), AttachmentState::TooBig);
    // No state comes back for a picture that was stored; a refusal returns its reason.
    EXPECT_EQ(store_feedback_image(images, FeedbackAttachment{"bytes", QImage()}), std::nullopt);
    EXPECT_EQ(store_feedback_image(images, AttachmentState::Kind), AttachmentState::Kind);
    EXPECT_EQ(images.pending, 0u);
    ASSERT_EQ(images.attachments.size(), 1u);
    EXPECT_EQ(images.attachments[0].bytes, "bytes");
}

// A picture given up on while its read hangs ends its wait once: its late result is dropped.
TEST(FeedbackPictureList, AWaitEndsOnce) {
    FeedbackImages images;
    const std::uint64_t first = await_feedback_image(images);
    const std::uint64_t second = await_feedback_image(images);
    EXPECT_NE(first, second);
    EXPECT_EQ(images.pending, 2u);
    EXPECT_TRUE(end_feedback_image_wait(images, first));
    EXPECT_FALSE(end_feedback_image_wait(images, first)) << "the late result of a picture given up on";
    // Ending the first wait twice has not used up the second.
    EXPECT_TRUE(end_feedback_image_wait(images, second));
}

}  // namespace
}  // namespace kvn
