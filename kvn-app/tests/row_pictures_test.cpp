#include "level_ui/row_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <malloc.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kvn {
namespace {

// One conversion from a UTF-8 byte offset to a UTF-16 position. In "Grüße.txt" the first 7 bytes
// are G, r, two for ü, two for ß and e, which makes 5 units. An offset inside a character counts
// that character whole, and offsets outside the text are held to 0 and its length.
struct ByteCase {
    const char* name;
    const char16_t* text;
    int bytes;
    int position;
};

TEST(RowPictures, RenameBytesBecomeUtf16Positions) {
    const ByteCase cases[] = {
        {"ascii", u"Bericht.txt", 7, 7},
        {"two-byte letters", u"Grüße.txt", 7, 5},
        {"inside a letter moves forward", u"Grüße.txt", 3, 3},
        {"four-byte character is two units", u"a\U0001F600b.txt", 5, 3},
        {"inside a four-byte character", u"a\U0001F600b.txt", 2, 3},
        {"zero", u"Bericht.txt", 0, 0},
        {"negative", u"Bericht.txt", -4, 0},
        {"beyond the end", u"Bericht", 400, 7},
        {"empty text", u"", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16_position_for_byte(QString::fromUtf16(c.text), c.bytes), c.position) << c.name;
}

TEST(RowPictures, PathCommandsAndTheirEnd) {
    const QPainterPath chevron = parse_row_path("M 1.25 1 L 4.75 5 L 1.25 9");
    EXPECT_EQ(chevron.elementCount(), 3);
    // One move and two lines give the three elements; x runs from 1.25 to 4.75 and y from 1 to 9,
    // hence 3.5 by 8.
    EXPECT_EQ(chevron.boundingRect(), QRectF(1.25, 1, 3.5, 8));
    const QPainterPath curve = parse_row_path("M 0 2 Q 0 0.5 1.5 0.5 Z");
    EXPECT_EQ(curve.currentPosition(), QPointF(0, 2));  // closed back to the start
    // An unknown command or a missing number ends the path where it is.
    EXPECT_EQ(parse_row_path("M 1 1 L 2 2 X 9 9 L 3 3").elementCount(), 2);
    // L needs two numbers, so the lone 2 adds no point and only the move remains.
    EXPECT_EQ(parse_row_path("M 1 1 L 2").elementCount(), 1);
    EXPECT_TRUE(parse_row_path("").isEmpty());
}

TEST(RowPictures, ArcsFollowTheSvgEndPointForm) {
    // QPainterPath stores arcs as Bézier curves, which only approximate a circle, so the bounds
    // are compared within 0.02 instead of exactly.
    auto near = [](QRectF a, QRectF b) {
        return std::abs(a.left() - b.left()) < 0.02 && std::abs(a.top() - b.top()) < 0.02
               && std::abs(a.width() - b.width()) < 0.02 && std::abs(a.height() - b.height()) < 0.02;
    };
    // Two half arcs make the dot of the three-dot button: a circle of radius 0.85 around (2.5, 7).
    const QPainterPath dot = parse_row_path("M 1.65 7 A 0.85 0.85 0 1 0 3.35 7 A 0.85 0.85 0 1 0 1.65 7 Z");
    EXPECT_TRUE(near(dot.boundingRect(), QRectF(1.65, 6.15, 1.7, 1.7))) << dot.boundingRect().top();
    // Sweep 0 runs counter-clockwise on screen: from the left point through the bottom.
    EXPECT_TRUE(dot.contains(QPointF(2.5, 7.6)));
    // The magnifier's lens: radius 4.5 around (6, 6), then the handle.
    const QPainterPath lens = parse_row_path("M 6 1.5 A 4.5 4.5 0 1 0 6 10.5 A 4.5 4.5 0 1 0 6 1.5 Z M 9.2 9.2 L 12.5 12.5");
    // The lens alone spans 1.5 to 10.5; the handle's end at 12.5 stretches the bounds to 11 on
    // both sides.
    EXPECT_TRUE(near(lens.boundingRect(), QRectF(1.5, 1.5, 11, 11)));
    // Radii too small for the end points grow until they fit; a zero radius is a straight line.
    const QPainterPath grown = parse_row_path("M 0 0 A 1 1 0 0 1 10 0");
    // The end points lie 10 apart, so radius 1 grows to 5. Sweep 1 then bends the arc through the
    // top, which is negative y on screen.
    EXPECT_TRUE(near(grown.boundingRect(), QRectF(0, -5, 10, 5)));
    EXPECT_EQ(parse_row_path("M 0 0 A 0 3 0 0 1 4 4").boundingRect(), QRectF(0, 0, 4, 4));
    // A missing arc number ends the path.
    EXPECT_EQ(parse_row_path("M 0 0 A 1 1 0 0 1 4").elementCount(), 1);
}

TEST(RowPictures, EveryGlyphParsesWhole) {
    for (const char* name : {"chevron_right", "chevron_left", "fold_open", "fold_closed", "fold_closed_mirrored",
                             "folder", "page", "link_arrow", "badge_arrow", "badge_arrow_mirrored"}) {
        const RowGlyph* glyph = find_row_glyph(name);
        // An assertion and not an expectation, because the glyph is dereferenced right after it.
        ASSERT_NE(glyph, nullptr) << name;
        const QRectF bounds = parse_row_path(glyph->path).boundingRect();
        // A rectangle also counts as empty when only its height is 0. Asking for zero width as
        // well lets a flat horizontal line pass and still catches a path that gave nothing.
        EXPECT_FALSE(bounds.isEmpty() && bounds.width() == 0) << name;
        // A drawing that reaches outside its box would be cut off or misplaced once the box is
        // scaled to the asked size.
        EXPECT_TRUE(QRectF(QPointF(0, 0), glyph->box).contains(bounds)) << name;
    }
    EXPECT_EQ(find_row_glyph("nonsense"), nullptr);
}

TEST(RowPictures, StoreKeepsTheMostRecentPictures) {
    RowPictureStore store(2);
    QImage a(4, 4, QImage::Format_ARGB32), b(4, 4, QImage::Format_ARGB32), c(4, 4, QImage::Format_ARGB32);
    a.fill(Qt::red), b.fill(Qt::green), c.fill(Qt::blue);
    // A null picture gets the key 0 instead of an error.
    EXPECT_EQ(store.put(QImage()), 0);
    const qint64 ka = store.put(a), kb = store.put(b);
    // The same picture keeps its key and moves to the front. With room for two, the order is then
    // b, a, so putting c pushes out b although a was stored first.
    EXPECT_EQ(store.put(a), ka);  // asked again: the most recent now
    const qint64 kc = store.put(c);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.find(ka).pixel(0, 0), QColor(Qt::red).rgba());
    EXPECT_TRUE(store.find(kb).isNull());
    EXPECT_FALSE(store.find(kc).isNull());
    const auto before = store.generation();
    store.clear();
    // Only the growth of the number matters here, not its step.
    EXPECT_GT(store.generation(), before);
    EXPECT_TRUE(store.find(ka).isNull());
}

TEST(RowPictures, ProviderServesTintedIconsScaledToTheAskedSize) {
    RowPictures pictures;
    RowPictureProvider provider(pictures.store());
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(200, 10, 10, 128));
    EXPECT_TRUE(pictures.icon_source(QImage(), QColor()).isEmpty());

    // A fully transparent tint leaves the picture's own colours, as the red of 200 below shows.
    const QString plain = pictures.icon_source(icon, QColor(0, 0, 0, 0));
    ASSERT_TRUE(plain.startsWith(QStringLiteral("image://rowpictures/icon/")));
    QSize size;
    // Qt Quick hands a provider only the part after the provider's name, so the prefix is cut off
    // here as the engine would do it.
    QImage served = provider.requestImage(plain.mid(QStringLiteral("image://rowpictures/").size()), &size, QSize(16, 16));
    EXPECT_EQ(size, QSize(16, 16));
    EXPECT_EQ(QColor::fromRgba(served.pixel(8, 8)).red(), 200);

    const QString tinted = pictures.icon_source(icon, QColor(0, 0, 255));
    // The tint has to be part of the address: Qt Quick caches pictures by address, and two tints
    // under one address would show the same picture.
    EXPECT_NE(tinted, plain);
    // QSize() is invalid, which is how Qt says that no particular size was asked for.
    served = provider.requestImage(tinted.mid(QStringLiteral("image://rowpictures/").size()), &size, QSize());
    const QColor pixel = QColor::fromRgba(served.pixel(5, 5));
    EXPECT_EQ(pixel.blue(), 255);
    EXPECT_EQ(pixel.red(), 0);
    EXPECT_EQ(pixel.alpha(), 128);  // the picture's own alpha stays

    // After the store is cleared an old address finds nothing instead of a wrong picture.
    pictures.store()->clear();
    served = provider.requestImage(plain.mid(QStringLiteral("image://rowpictures/").size()), &size, QSize());
    EXPECT_TRUE(served.isNull());
    // Registered again after the clear, the icon is expected under a new address, not the one that
    // just found nothing.
    EXPECT_NE(pictures.icon_source(icon, QColor()), plain);
}

TEST(RowPictures, GlyphsAndShadowsAreDrawnAtTheAskedSize) {
    RowPictures pictures;
    RowPictureProvider provider(pictures.store());
    const QString prefix = QStringLiteral("image://rowpictures/");
    QSize size;
    const QImage folder = provider.requestImage(
        pictures.glyph_source(QStringLiteral("folder"), QColor(79, 180, 245), 0).mid(prefix.size()), &size, QSize(32, 28));
    EXPECT_EQ(size, QSize(32, 28));
    // The point lies well inside the folder's body, where no edge smoothing mixes in, so the
    // colour can be compared exactly.
    EXPECT_EQ(QColor::fromRgba(folder.pixel(16, 16)), QColor(79, 180, 245));
    EXPECT_EQ(qAlpha(folder.pixel(31, 0)), 0);  // right of the tab stays clear

    const QImage page = provider.requestImage(
        pictures.outlined_glyph_source(QStringLiteral("page"), QColor(229, 229, 234), QColor(174, 174, 178), 2)
            .mid(prefix.size()),
        &size, QSize(24, 30));
    // The first colour is the fill and the second the outline; this point is far enough inside to
    // show the fill alone.
    EXPECT_EQ(QColor::fromRgba(page.pixel(10, 20)), QColor(229, 229, 234));
    EXPECT_EQ(qAlpha(page.pixel(23, 0)), 0);  // the cut corner

    const QImage shadow = provider.requestImage(
        pictures.shadow_source(3, 1, QColor(0, 0, 0, 64)).mid(prefix.size()), &size, QSize());
    // No size was asked for, so it follows from the shadow's own numbers. At 11 by 11 the pixel
    // (5, 5) is the exact middle, where the shadow is almost at its full alpha of 64, while the
    // corner has nearly faded out.
    EXPECT_EQ(size, QSize(11, 11));
    EXPECT_NEAR(qAlpha(shadow.pixel(5, 5)), 64, 4);
    EXPECT_LT(qAlpha(shadow.pixel(0, 0)), 8);

    // Addresses written by hand: an unknown glyph name and an unknown kind of picture both answer
    // with a null image.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("glyph/unknown/ff000000/1"), &size, QSize(4, 4)).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("nonsense"), &size, QSize(4, 4)).isNull());
}

// Three equal bands across the picture's long side: its middle is the centre band's colour.
QImage banded_picture(int width, int height, const QColor& ends, const QColor& middle) {
    // The format has no alpha channel, so any transparency found in a cover comes from the
    // rendering and not from this picture.
    QImage picture(width, height, QImage::Format_RGB888);
    const bool across = width >= height;
    const int length = across ? width : height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int along = across ? x : y;
            // Integer division sets the bands: a length of 300 has its middle at 100 to 199, and a
            // length of 10 would have it at 3 to 5. The ends take what is left.
            picture.setPixelColor(x, y, along >= length / 3 && along < 2 * length / 3 ? middle : ends);
        }
    return picture;
}

TEST(RowPictures, CoverPicturesFillTheBoxCentredAndCutRound) {
    const QColor red(255, 0, 0), green(0, 255, 0);
    struct CoverCase {
        const char* name;
        QSize picture;
        QSize box;
    };
    // Only the centre band may show: a stretched, fitted or corner-aligned picture shows an end.
    const CoverCase cases[] = {
        {"wide picture, square box", {300, 100}, {100, 100}},
        {"wide picture, tall box", {300, 100}, {60, 140}},
        {"tall picture, wide box", {100, 300}, {140, 60}},
        {"small picture, large box", {30, 10}, {120, 120}},
        {"large picture, small box", {2048, 400}, {64, 48}},
    };
    // A wide case traced: 30 by 10 for a box of 120 by 120 is scaled by 12 to 360 by 120. Cutting
    // 120 from both sides leaves exactly the middle band.
    for (const auto& c : cases) {
        const QImage cover = render_cover_picture(banded_picture(c.picture.width(), c.picture.height(), red, green),
                                                  c.box, 0);
        // The size is asserted first, since the loops below take their limits from the cover and
        // would pass on an empty one.
        ASSERT_EQ(cover.size(), c.box) << c.name;
        int ends = 0;
        for (int y = 0; y < cover.height(); ++y)
            for (int x = 0; x < cover.width(); ++x) {
                const QColor pixel = cover.pixelColor(x, y);
                // Smooth scaling may blend the colours at a band's edge, so a pixel counts as an
                // end only past the half tone. The alpha test catches parts of the box left
                // uncovered.
                if (pixel.red() > 128 || pixel.green() < 128 || pixel.alpha() < 255) ++ends;
            }
        EXPECT_EQ(ends, 0) << c.name;
    }

    const QImage round = render_cover_picture(banded_picture(300, 100, red, green), QSize(100, 100), 12);
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)})
        EXPECT_EQ(qAlpha(round.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(round.pixelColor(50, 0), green);  // the straight edges are not cut
    EXPECT_EQ(round.pixelColor(0, 50), green);

    RowPictures pictures;
    RowPictureProvider provider(pictures.store());
    const QString prefix = QStringLiteral("image://rowpictures/");
    const QImage picture = banded_picture(300, 100, red, green);
    EXPECT_TRUE(pictures.cover_source(QImage(), 10, 10, 0).isEmpty());
    // A side of zero gives no address, just as a null picture does.
    EXPECT_TRUE(pictures.cover_source(picture, 0, 10, 0).isEmpty());
    QSize size;
    const QImage served =
        provider.requestImage(pictures.cover_source(picture, 80, 40.4, 6).mid(prefix.size()), &size, QSize());
    // The height of 40.4 becomes 40 whole pixels.
    EXPECT_EQ(size, QSize(80, 40));
    EXPECT_EQ(served.pixelColor(40, 20), green);
    EXPECT_EQ(qAlpha(served.pixel(0, 0)), 0);
}

// A picture that stays in the store for as long as rows show it holds its pixels only: a QImage
// painted on keeps its paint engine's buffers, some 7 KB, as long as its pixels live.
TEST(RowPictures, APaintedPictureKeepsItsPixelsNotItsPaintEngine) {
    const QImage photo = banded_picture(90, 60, QColor(255, 0, 0), QColor(0, 255, 0));
    const struct {
        const char* name;
        std::function<QImage()> draw;
    } cases[] = {
        {"path icon", [] { return render_path_icon("M 1 1 L 13 13 L 1 13 Z", QSize(24, 24), Qt::black, 1.5, Qt::red); }},
        {"glyph", [] { return render_row_glyph(*find_row_glyph("folder"), QSize(32, 28), QColor(79, 180, 245), 0); }},
        {"cover", [&] { return render_cover_picture(photo, QSize(40, 30), 6); }},
    };
    constexpr int count = 50;
    for (const auto& c : cases) {
        c.draw();  // Qt's own caches of a first painting
        // The pictures have to stay alive until the second measurement; dropped at once, their
        // memory would be free again and the growth would show nothing.
        std::vector<QImage> kept;
        std::size_t pixels = 0;
        // uordblks is the number of bytes the C library's allocator has handed out and not got
        // back, so a difference of two readings shows what the kept pictures hold.
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < count; ++i) {
            kept.push_back(c.draw());
            pixels += static_cast<std::size_t>(kept.back().sizeInBytes());
        }
        const std::size_t grown = mallinfo2().uordblks - before;
        // Each picture may cost 1 KB beyond its pixels. At 4 bytes a pixel, 50 glyphs of 32 by 28
        // hold 179,200 bytes and may take 230,400; a kept paint engine of 7 KB each would add
        // about 350,000.
        EXPECT_LT(grown, pixels + count * 1024) << c.name << ": " << grown / count << " bytes a picture";
    }
}

TEST(RowPictures, HairlineIsWholeDevicePixels) {
    RowPictures pictures;
    EXPECT_DOUBLE_EQ(pictures.hairline(1), 1);
    // The result times the scale is a whole number of device pixels: 1/1.5 at scale 1.5 is one,
    // and 1 at scale 2 is two. A scale of 0 falls back to 1 instead of dividing by it.
    EXPECT_DOUBLE_EQ(pictures.hairline(1.5), 1 / 1.5);
    EXPECT_DOUBLE_EQ(pictures.hairline(2), 1);
    EXPECT_DOUBLE_EQ(pictures.hairline(0), 1);
}

}  // namespace
}  // namespace kvn
