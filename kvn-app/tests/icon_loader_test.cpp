/*
 * Drives the icon loader through its whole round: a request claims its key, a worker produces an
 * answer, and the UI loop takes that answer into the cache or the failure record and signals it.
 * Most loader tests put their own function in place of load, so they decide what the worker
 * returns and when; others decode real files written to temporary folders. Answers are taken in
 * while the UI loop runs, so a test has to run it before looking at the state. Raising the
 * showings counter stands for the menu being opened again, which permits another look at a key.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>
#include <mutex>
#include <vector>

#include <zlib.h>

#include "fuse_drive.h"
#include "icons/icon_files.h"
#include "icons/icon_loader.h"
#include "weblink/site_download.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// A drive that does not answer until released, mounted for each test (skipped where FUSE is not
// possible).
class IconLoaderDeadDrive : public ::testing::Test {
protected:
    // Skipping and failing both return from SetUp and keep the test body from running, so those
    // two cases need no break.
    void SetUp() override {
        std::string why;
        switch (drive.mount(why)) {
            case test::FuseDeadDrive::Mount::mounted: break;
            case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
            case test::FuseDeadDrive::Mount::failed: FAIL() << why;
        }
    }

    // The folder must be declared before the drive: the drive is built from its path and, as
    // members are destroyed in reverse, is gone before the folder is removed.
    test::TempDir root{"kvn-icon-fuse"};
    test::FuseDeadDrive drive{root.path()};
};

TEST_F(IconLoaderDeadDrive, AFolderNeverHoldsUpTheUiThread) {
    test::UiLoop loop;
    IconLoader loader;
    // The worker's load reads the drive first, as every real load of a file there does.
    loader.load = [](const IconRequest& request, std::string&, IconDecodeGate&) {
        // The result does not matter, only that the call blocks while the drive is silent. The
        // error_code form keeps a failing drive from throwing in the worker.
        std::error_code error;
        (void)fs::exists(request.load_path, error);
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        return image;
    };
    std::vector<std::string> arrived;
    QObject::connect(&loader, &IconLoader::icon_arrived,
                     [&](const std::string& key, const QImage&) { arrived.push_back(key); });

    // Requests return while their workers hang in the drive; the rows keep the built-in icon.
    const fs::path menu = drive.root() / "menu";
    // Two different keys, so the second request is not turned away because of the first one still
    // hanging.
    for (const char* name : {"a.txt", "b.txt"}) {
        const fs::path path = menu / name;
        EXPECT_TRUE(loader.request(IconRequest{.key = "path:" + path.native(), .load_path = path, .target_path = path,
                                               .edge = 16, .from_level = true}));
    }
    EXPECT_FALSE(loader.request(IconRequest{.key = "path:" + (menu / "a.txt").native(), .load_path = menu / "a.txt",
                                            .target_path = menu / "a.txt", .edge = 16}))
        << "a key is loaded once at a time";
    // Gives a premature answer the chance to be delivered; without this the empty list below would
    // prove nothing.
    loop.settle();
    EXPECT_TRUE(arrived.empty());
    EXPECT_FALSE(icon_cache_get(loader.state(), "path:" + (menu / "a.txt").native()));

    // When the drive answers, the real icons replace the built-in one.
    drive.release();
    ASSERT_TRUE(loop.run_until([&] { return arrived.size() == 2; }));
    EXPECT_TRUE(icon_cache_get(loader.state(), "path:" + (menu / "a.txt").native()));
    // Both records must be empty again, otherwise the keys would stay claimed and later requests
    // for them be refused.
    EXPECT_TRUE(loader.state().icon_jobs.empty());
    EXPECT_TRUE(loader.state().icons_in_flight.empty());
}

// A launcher whose picture lies on a drive that does not answer: its worker answers soon with
// the program's stand-in, marked to be looked at again, and the next launcher's at once; once
// the drive answers, the picture itself is read.
TEST_F(IconLoaderDeadDrive, ALaunchersPictureHoldsUpNoWorker) {
    test::TempDir menu("kvn-icon-launchers");
    // The launcher files themselves lie in an ordinary temporary folder; only their Icon line
    // points into the silent drive.
    for (const char* name : {"a.desktop", "b.desktop"})
        test::write_file(menu / name, "[Desktop Entry]\nType=Application\nName=P\nExec=/bin/true\nIcon=" +
                                          (drive.root() / "bild.png").native() + "\n");
    // Runs the load in a thread of its own and waits on a future, so a worker stuck in the drive
    // becomes a failed check after 8 seconds instead of a test that hangs.
    const auto answer_for = [&](const char* name) {
        const fs::path launcher = menu / name;
        std::promise<IconAnswer> promise;
        auto answer = promise.get_future();
        std::thread worker([&] {
            std::string error;
            IconDecodeGate gate;
            promise.set_value(load_entry_icon(
                IconRequest{.key = "path:" + launcher.native(), .load_path = launcher, .target_path = launcher, .edge = 16},
                error, gate));
        });
        const bool answered = answer.wait_for(std::chrono::seconds(8)) == std::future_status::ready;
        // Must come before the join: a worker still waiting for the drive would otherwise never
        // end. After the join the promise is fulfilled, so get returns at once.
        if (!answered) drive.release();
        worker.join();
        EXPECT_TRUE(answered) << name << ": the worker waited for the drive";
        return answer.get();
    };
    for (const char* name : {"a.desktop", "b.desktop"}) {
        const IconAnswer answer = answer_for(name);
        EXPECT_TRUE(answer.picture_unanswered) << name;
        // An unanswered picture counts neither as read nor as failed, so nothing is remembered
        // about a file nobody has seen yet.
        EXPECT_FALSE(answer.read_file || answer.failed_file) << name;
    }
    drive.release();
    IconAnswer read;
    // The release need not show in the very next answer, so the load is repeated every 50 ms for
    // up to 20 seconds until the picture has been looked at.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        read = answer_for("a.desktop");
        if (!read.picture_unanswered) break;
    }
    EXPECT_FALSE(read.picture_unanswered);
    // The drive's file is no picture: its read failed, and is remembered by that file.
    ASSERT_TRUE(read.failed_file);
    EXPECT_EQ(read.failed_file->path, drive.root() / "bild.png");
}

TEST(IconLoader, DecodedIconsAreScaledDownNeverUp) {
    test::TempDir dir("kvn-icon-decode");
    // Pairs of picture size and expected icon size at an edge of 32. The longer side is fitted and
    // the ratio kept: 100 × 50 becomes 32 × 16, while 16 × 16 stays as it is.
    const std::pair<QSize, QSize> cases[] = {{{16, 16}, {16, 16}}, {{100, 50}, {32, 16}}, {{64, 64}, {32, 32}}};
    for (const auto& [size, expected] : cases) {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        const fs::path file = dir / "p.png";
        ASSERT_TRUE(picture.save(QString::fromStdString(file.native())));
        std::string error;
        const QImage icon = decode_icon_file(file, 32, error);
        EXPECT_EQ(icon.size(), expected) << error;
        EXPECT_EQ(icon.format(), QImage::Format_ARGB32_Premultiplied);
    }
    // A name that says another format: the content decides after all.
    QImage picture(QSize(8, 8), QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The format is given explicitly, since Qt would otherwise choose JPEG from the file name.
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "png-inside.jpg").native()), "png"));
    std::string mislabelled_error;
    EXPECT_EQ(decode_icon_file(dir / "png-inside.jpg", 32, mislabelled_error).size(), QSize(8, 8)) << mislabelled_error;
    test::write_file(dir / "broken.png", "not a picture");
    std::string error;
    EXPECT_TRUE(decode_icon_file(dir / "broken.png", 32, error).isNull());
    EXPECT_FALSE(error.empty());
}

// An ICO file of several sizes shows the one that fits the icon, whatever its place in the file.
TEST(IconLoader, AnIcoFileShowsTheSizeThatFitsTheIcon) {
    test::TempDir dir("kvn-icon-ico-sizes");
    // The 32 pixel one is a bitmap, as older icon files hold them; the others PNG.
    const std::pair<int, Qt::GlobalColor> frames[] = {{16, Qt::red}, {64, Qt::green}, {32, Qt::blue}};
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end. Directory and picture data are gathered apart, as the directory comes
    // first but needs the sizes of the pictures.
    std::string head{"\0\0\1\0", 4};
    head += static_cast<char>(std::size(frames));
    head += '\0';
    std::string data;
    for (const auto& [side, colour] : frames) {
        // Writes the low byte first, as ICO and BMP fields require: 40 in 4 bytes becomes 28 00 00
        // 00 in hex.
        const auto le = [](std::uint32_t v, int bytes) {
            std::string out;
            for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
            return out;
        };
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        QByteArray png;
        if (side == 32) {
            // Header, pixels bottom-up as BGRA, then an all-clear mask of 4 bytes a row.
            std::string bmp = le(40, 4) + le(side, 4) + le(2 * side, 4) + le(1, 2) + le(32, 2) + std::string(24, '\0');
            // The pixel value is 0xAARRGGBB, so low byte first gives blue, green, red, alpha. The
            // picture has a single colour, so one pixel can be repeated and the row order has no
            // effect.
            for (int i = 0; i < side * side; ++i) bmp += le(picture.pixel(0, 0), 4);
            bmp += std::string(4 * side, '\0');
            png = QByteArray::fromStdString(bmp);
        } else {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(picture.save(&buffer, "png"));
        }
        // Counted from the start of the file: 6 bytes of header, 16 for each of the 3 directory
        // entries, then the pictures already added. The first lies at 54. This has to be worked
        // out before data grows by the current picture.
        const std::uint32_t offset = 6 + 16 * std::size(frames) + data.size();
        head += le(side, 1) + le(side, 1) + le(0, 2) + le(1, 2) + le(32, 2) + le(png.size(), 4) + le(offset, 4);
        data += png.toStdString();
    }
    test::write_file(dir / "site.ico", head + data);
    // Each frame has its own colour, so the colour tells which one was chosen. An edge of 40 takes
    // the 64 pixel frame and scales it down rather than enlarging the 32 pixel one; an edge of 100
    // gets the largest frame at its own 64 pixels.
    const struct {
        std::uint32_t edge;
        int side;
        QColor colour;
    } cases[] = {{16, 16, Qt::red}, {32, 32, Qt::blue}, {40, 40, Qt::green}, {100, 64, Qt::green}};
    for (const auto& c : cases) {
        std::string error;
        const QImage icon = decode_icon_file(dir / "site.ico", c.edge, error);
        EXPECT_EQ(icon.size(), QSize(c.side, c.side)) << c.edge << ": " << error;
        EXPECT_EQ(icon.pixelColor(c.side / 2, c.side / 2), c.colour) << c.edge;
    }
}

// A site's icon of thousands of pixels a side is read into the edge it is drawn at; one whose
// pixels are past counting is refused as too large, not as damaged.
TEST(IconLoader, AHugePngIconIsReadIntoItsEdge) {
    const auto ico_of = [](const std::string& png) { return *icon_data_to_ico(png); };
    // The left half is opaque orange and the right half blue at half opacity, so the scaled icon
    // can be checked for both colour and transparency.
    QImage wide(3000, 1500, QImage::Format_ARGB32);
    wide.fill(QColor(255, 64, 0));
    for (int y = 0; y < 1500; ++y)
        for (int x = 1500; x < 3000; ++x) wide.setPixelColor(x, y, QColor(0, 0, 255, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "png"));
    const std::string ico = ico_of(png.toStdString());

    std::string error;
    // 3000 × 1500 fitted into 32 gives 32 × 16. Column 4 then lies well inside the left half and
    // column 28 well inside the right, away from the blended seam at 16.
    const QImage icon = decode_icon_bytes(QByteArray::fromStdString(ico), 32, error, "ico");
    ASSERT_EQ(icon.size(), QSize(32, 16)) << error;
    EXPECT_EQ(icon.pixelColor(4, 8), QColor(255, 64, 0));
    const QColor half = icon.pixelColor(28, 8);
    EXPECT_EQ(half.alpha(), 128);
    // The blue must stay near full strength although alpha is 128; colour still multiplied by its
    // alpha would read about 128. The tolerance allows for rounding.
    EXPECT_NEAR(half.blue(), 255, 2);
    EXPECT_EQ(ico_data_check(ico), IcoCheck::decodes);

    // Only its header says 20000 × 20000.
    const auto be = [](std::uint32_t v) {
        // High byte first, as PNG stores its numbers, the opposite of the ICO fields.
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&](const std::string& kind_and_body) {
        // The checksum covers the four letters of the kind as well as the body, whereas the length
        // counts the body alone, hence the minus 4. IEND therefore has length 0 but still a
        // checksum.
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(kind_and_body.data()), static_cast<uInt>(kind_and_body.size())));
        return be(static_cast<std::uint32_t>(kind_and_body.size() - 4)) + kind_and_body + be(crc);
    };
    // The last five header bytes mean 8 bits a channel, RGBA, and the standard compression, filter
    // and no interlacing. At 4 bytes a pixel the stated size would need 1.6 GB, while the pixel
    // chunk is empty, so the refusal has to come from the header.
    const std::string huge = ico_of(std::string("\x89PNG\r\n\x1a\n", 8) +
                                    chunk("IHDR" + be(20000) + be(20000) + std::string("\x08\x06\0\0\0", 5)) +
                                    chunk("IDAT") + chunk("IEND"));
    EXPECT_EQ(ico_data_check(huge), IcoCheck::too_large);
    error.clear();
    EXPECT_TRUE(decode_icon_bytes(QByteArray::fromStdString(huge), 32, error, "ico").isNull());
    EXPECT_EQ(error, icon_picture_too_large);

    // Cut short in its pixels: damaged.
    EXPECT_EQ(ico_data_check(ico.substr(0, ico.size() / 2)), IcoCheck::damaged);
}

// Scaled down, a picture of one bit a pixel keeps its own two colours, also one far larger
// than its icon (picked down to a few times the icon first, never held in full colour).
TEST(IconLoader, OneBitPicturesKeepTheirColoursWhenScaled) {
    test::TempDir dir("kvn-icon-mono");
    // 48 is a little over twice the icon's edge of 20, 4000 is two hundred times it, so both
    // ordinary and very strong reduction are covered.
    for (const int side : {48, 4000}) {
        QImage picture(QSize(side, side), QImage::Format_Mono);
        // Pixels hold an index into this table: 0 is red, 1 is blue. The fill makes the picture
        // red, then the loop turns the lower half blue.
        picture.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        picture.fill(0);
        for (int y = side / 2; y < side; ++y)
            for (int x = 0; x < side; ++x) picture.setPixel(x, y, 1);
        for (const char* name : {"zwei.png", "zwei.bmp"}) {
            const fs::path file = dir / name;
            ASSERT_TRUE(picture.save(QString::fromStdString(file.native()))) << name;
            std::string error;
            const QImage icon = decode_icon_file(file, 20, error);
            ASSERT_EQ(icon.size(), QSize(20, 20)) << side << " " << name << ": " << error;
            EXPECT_EQ(icon.format(), QImage::Format_ARGB32_Premultiplied) << name;
            // The halves meet at row 10 of the icon, where scaling may mix them, so rows 4 and 16
            // are read instead. The columns are both borders and the middle.
            for (const int x : {0, 10, 19}) {
                EXPECT_EQ(icon.pixelColor(x, 4).name().toStdString(), "#ff0000") << side << " " << name << " at " << x;
                EXPECT_EQ(icon.pixelColor(x, 16).name().toStdString(), "#0000ff") << side << " " << name << " at " << x;
            }
        }
    }
}

TEST(IconLoader, FailedLoadsAreRecordedAndTheirKeyReleased) {
    test::UiLoop loop;
    IconLoader loader;
    // A null image together with an error text is how a load reports failure.
    loader.load = [](const IconRequest&, std::string& error, IconDecodeGate&) {
        error = "kaputt";
        return QImage();
    };
    const std::string log = test::logged([&] {
        ASSERT_TRUE(loader.request(IconRequest{.key = "ext:zz", .load_path = "/x/y/z.zz", .target_path = "/x/y/z.zz"}));
        ASSERT_TRUE(loop.run_until([&] { return loader.state().icon_failures.contains("ext:zz"); }));
    });
    EXPECT_NE(log.find("Kein Symbol für ext:zz: kaputt"), std::string::npos) << log;
    EXPECT_TRUE(loader.state().icons_in_flight.empty());

    // A first failure may be retried at once; the second holds the key back, and the poll
    // asks again only for keys it held back.
    int retries = 0;
    QObject::connect(&loader, &IconLoader::retry_due, [&] { ++retries; });
    const IconRequest again{.key = "ext:zz", .load_path = "/x/y/z.zz", .target_path = "/x/y/z.zz"};
    test::logged([&] {
        ASSERT_TRUE(loader.request(again));
        // Waits for the count and not just for the record, which is there since the first failure.
        ASSERT_TRUE(loop.run_until([&] { return loader.state().icon_failures["ext:zz"].failures == 2; }));
    });
    // With two failures on record the request is turned down, and this refusal is what the next
    // poll reports through retry_due.
    EXPECT_FALSE(loader.request(again));
    loader.poll();
    EXPECT_EQ(retries, 1);
    // No request was refused since the last poll, so this one stays quiet.
    loader.poll();
    EXPECT_EQ(retries, 1);
}

std::size_t icon_log_count(const std::string& log, std::string_view line) {
    std::size_t count = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

TEST(IconLoader, AFailedPictureIsReadAgainAtTheNextShowingOnceItChanged) {
    test::UiLoop loop;
    test::TempDir dir("kvn-icon-mended");
    const fs::path file = dir / "bild.png";
    QImage good(8, 8, QImage::Format_ARGB32);
    good.fill(Qt::blue);
    // One way for a picture to fail and one way to change it afterwards. The log text is expected
    // once for each state of the file, and mended tells whether the change makes the picture
    // readable.
    struct Case {
        const char* what;
        std::function<void()> break_it;
        std::function<void()> change_it;
        const char* logged_each_state;
        bool mended;
    } cases[] = {
        {"damaged, then mended", [&] { test::write_file(file, "kaputt"); },
         [&] { ASSERT_TRUE(good.save(QString::fromStdString(file.native()))); }, "Kein Symbol für own:", true},
        {"missing, then put there", [&] { fs::remove(file); },
         [&] { ASSERT_TRUE(good.save(QString::fromStdString(file.native()))); }, "Kein Symbol für own:", true},
        {"too large, then touched",
         [&] {
             // The file must exist before it can be resized. It ends one byte above 64 MiB,
             // without that much data having to be written.
             test::write_file(file, "");
             fs::resize_file(file, (64 << 20) + 1);
         },
         [&] { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1)); },
         "Eigenes Symbol zu groß, das des Eintrags bleibt: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.break_it();
        // A fresh loader for each case starts without failures or cached icons, although the cases
        // share one file and so one key.
        IconLoader loader;
        const IconRequest asked{.key = "own:" + file.native(), .load_path = file, .target_path = file, .edge = 16,
                                .custom = true};
        // An empty in-flight set marks the end of a load whether it succeeded, failed or found
        // nothing new, so this wait suits all the outcomes here.
        const auto answered = [&] { return loop.run_until([&] { return loader.state().icons_in_flight.empty(); }); };
        const std::string log = test::logged([&] {
            // The first failure is read again at once, the second holds the key back.
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(loader.request(asked));
                ASSERT_TRUE(answered());
            }
            EXPECT_FALSE(loader.request(asked));
            // The next showing checks the picture: unchanged, it is not read, counted or logged.
            ++loader.state().showings;
            ASSERT_TRUE(loader.request(asked));
            ASSERT_TRUE(answered());
            // The look at the unchanged file leaves the count at 2, and the refusal that follows
            // shows that one showing permits one look.
            EXPECT_EQ(loader.state().icon_failures[asked.key].failures, 2u);
            EXPECT_FALSE(loader.request(asked));
        });
        // Two failed reads and one check of the same file state leave a single line in the log.
        EXPECT_EQ(icon_log_count(log, c.logged_each_state), 1u) << log;

        c.change_it();
        ++loader.state().showings;
        const std::string changed = test::logged([&] {
            ASSERT_TRUE(loader.request(asked));
            ASSERT_TRUE(answered());
        });
        if (c.mended) {
            EXPECT_TRUE(loader.state().icon_cache.contains(asked.key)) << changed;
        } else {
            // Touching the file leaves it too large, but its new time makes it a new state, so the
            // failure is reported afresh.
            EXPECT_EQ(icon_log_count(changed, c.logged_each_state), 1u) << "the changed file failed: logged again";
        }
    }
}

TEST(IconLoader, AnOwnPictureSavedOverIsReadAgainAtTheNextShowing) {
    test::UiLoop loop;
    test::TempDir dir("kvn-icon-saved-over");
    const fs::path file = dir / "bild.png";
    const auto save = [&](Qt::GlobalColor colour) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(file.native())));
    };
    save(Qt::blue);
    IconLoader loader;
    const IconRequest asked{.key = "own:" + file.native(), .load_path = file, .target_path = file, .edge = 16,
                            .custom = true};
    const auto answered = [&] { return loop.run_until([&] { return loader.state().icons_in_flight.empty(); }); };
    // With nothing cached this reads a pixel of a null image, which Qt answers with an invalid
    // colour. That equals none of the expected colours, so a missing icon fails the comparison
    // instead of crashing.
    const auto shown = [&] { return icon_cache_get(loader.state(), asked.key).value_or(QImage()).pixelColor(0, 0); };
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(answered());
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_FALSE(loader.request(asked)) << "looked at again in the same showing";
    ++loader.state().showings;
    // This look finds the file as it was, and the cached blue icon has to survive it.
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(answered());
    EXPECT_EQ(shown(), QColor(Qt::blue));

    save(Qt::red);
    // Two saves in quick succession can carry nearly the same time; moving it by an hour makes the
    // change plain on file systems with coarse times too.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
    EXPECT_FALSE(loader.request(asked)) << "looked at again in the same showing";
    ++loader.state().showings;
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(loop.run_until([&] { return shown() == QColor(Qt::red); }));
    EXPECT_TRUE(loader.state().icon_failures.empty());
}

TEST(IconLoader, AThumbnailMadeAfterItsStandInIsLookedForOnceAShowing) {
    test::UiLoop loop;
    IconLoader loader;
    // Atomic because the test's thread and the worker running load both use them.
    std::atomic<bool> made = false;
    std::atomic<int> checks = 0;
    loader.load = [&](const IconRequest& request, std::string&, IconDecodeGate&) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(made ? Qt::green : Qt::red);
        // The request made below does not set this flag; the loader sets it itself when it looks
        // again for a missing thumbnail. Counting here therefore counts those looks and not the
        // first load.
        if (request.thumbnail_only) {
            ++checks;
            if (made) return IconAnswer(image);
            IconAnswer unchanged;
            unchanged.unchanged = true;
            return unchanged;
        }
        IconAnswer answer(image);
        answer.thumbnail_missing = !made;
        return answer;
    };
    std::vector<QRgb> arrived;
    QObject::connect(&loader, &IconLoader::icon_arrived,
                     [&](const std::string&, const QImage& image) { arrived.push_back(image.pixel(0, 0)); });
    const IconRequest asked{.key = "thumb:1:/a/b/c.png", .load_path = "/a/b/c.png", .target_path = "/a/b/c.png",
                            .edge = 16, .thumbnail = true};
    const auto answered = [&] { return loop.run_until([&] { return loader.state().icons_in_flight.empty(); }); };
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(loop.run_until([&] { return arrived.size() == 1; }));
    EXPECT_EQ(arrived.back(), QColor(Qt::red).rgb());
    EXPECT_FALSE(loader.request(asked)) << "looked for again in the same showing";

    // The next showing looks once; nothing new keeps the stand-in without a failure.
    ++loader.state().showings;
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(answered());
    EXPECT_FALSE(loader.request(asked));
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(loader.state().icon_cache.contains(asked.key));
    EXPECT_FALSE(loader.state().icon_failures.contains(asked.key));

    made = true;
    ++loader.state().showings;
    ASSERT_TRUE(loader.request(asked));
    ASSERT_TRUE(loop.run_until([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived.back(), QColor(Qt::green).rgb());
    // A real thumbnail is kept for good.
    ++loader.state().showings;
    // Refused even in a new showing, as the answer from the thumbnail look was not marked as
    // missing; the count of looks stays at 2.
    EXPECT_FALSE(loader.request(asked));
    EXPECT_EQ(checks, 2);
}

TEST(IconLoader, AnAnswerForAnOldEdgeIsDroppedAndAskedForAgain) {
    test::UiLoop loop;
    IconLoader loader;
    std::mutex lock;
    std::condition_variable released;
    bool go = false;
    loader.load = [&](const IconRequest& request, std::string&, IconDecodeGate&) {
        std::unique_lock guard(lock);
        // Holds the worker until the edge has been changed, so the answer is certain to be out of
        // date. The condition also covers a release that comes before the wait begins, and
        // spurious wakeups.
        released.wait(guard, [&] { return go; });
        QImage image(static_cast<int>(request.edge), static_cast<int>(request.edge), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    };
    int arrived = 0;
    int asked_again = 0;
    QObject::connect(&loader, &IconLoader::icon_arrived, [&](const std::string&, const QImage&) { ++arrived; });
    QObject::connect(&loader, &IconLoader::retry_due, [&] { ++asked_again; });
    loader.state().icon_edge = 16;
    ASSERT_TRUE(loader.request(IconRequest{.key = "ext:txt", .load_path = "/a/b/c.txt", .target_path = "/a/b/c.txt",
                                           .edge = 16}));
    loader.state().icon_edge = 24;  // the window moved to a screen of another scale
    {
        // The flag is set under the lock the worker checks it with, so the wakeup cannot slip in
        // between its check and its wait.
        const std::lock_guard guard(lock);
        go = true;
    }
    released.notify_all();
    ASSERT_TRUE(loop.run_until([&] { return asked_again == 1; }));
    // An icon signalled late would otherwise be missed by the check for none.
    loop.settle();
    EXPECT_EQ(arrived, 0);
    EXPECT_FALSE(icon_cache_get(loader.state(), "ext:txt"));
    EXPECT_FALSE(loader.state().icon_failures.contains("ext:txt"));
    EXPECT_TRUE(loader.state().icon_jobs.empty());
    // The key is free: asked for at the new edge it loads.
    ASSERT_TRUE(loader.request(IconRequest{.key = "ext:txt", .load_path = "/a/b/c.txt", .target_path = "/a/b/c.txt",
                                           .edge = 24}));
    // The flag is still set, so this load passes the wait at once and paints at the requested
    // edge, giving 24 × 24.
    ASSERT_TRUE(loop.run_until([&] { return arrived == 1; }));
    EXPECT_EQ(icon_cache_get(loader.state(), "ext:txt")->size(), QSize(24, 24));
}

}  // namespace
}  // namespace kvn
