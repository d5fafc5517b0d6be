// The preview's fact jobs: which picture a file gets, the facts in key order, the pictures
// kept for a return; and a mail laid out as rows.

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/thumbnails.h"
#include "preview_window/mail_rows.h"
#include "preview_window/preview_jobs.h"
#include "preview_window/preview_pictures.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG that is only a header claiming a size.
std::string claimed_png(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = "IHDR" + big_endian(width) + big_endian(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian(13) + ihdr + std::string(4, '\0') + big_endian(0) +
           "IEND" + std::string(4, '\0');
}

// The desktop's thumbnail of the file's current version, as a file manager leaves it.
void make_thumbnail(const fs::path& file) {
    const std::string uri = file_uri_for_path(file);
    const fs::path place = fs::path(std::getenv("XDG_CACHE_HOME")) / "thumbnails" / "large" / thumbnail_file_name(uri);
    fs::create_directories(place.parent_path());
    QImage thumbnail(256, 144, QImage::Format_RGB32);
    thumbnail.fill(Qt::blue);
    thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(info.st_mtime));
    ASSERT_TRUE(thumbnail.save(QString::fromStdString(place.string()), "PNG"));
}

class PreviewPictureJob : public testing::Test {
protected:
    PictureJobRequest request(const std::string& name, PreviewKind kind) const {
        PictureJobRequest r;
        r.entry_path = dir_ / name;
        r.picture_path = dir_ / name;
        r.extension = name.substr(name.rfind('.') + 1);
        r.kind = kind;
        r.media_width = 400;
        r.media_height = 300;
        r.generation = GenerationCheck{generation_, 1};
        r.icon = PreviewIconJob{dir_ / name, false};
        r.icon_size = 48;
        return r;
    }

    std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(1);
    TempDir dir_{"kvn-preview-jobs"};
    test::ScopedHome home_{dir_ / "home"};
};

TEST_F(PreviewPictureJob, EachFileGetsItsPictureItsThumbnailOrItsIcon) {
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(QString::fromStdString((dir_ / "photo.png").string())));
    test::write_file(dir_ / "claims.png", claimed_png(100000, 100));
    const std::string whole = test::read_file(dir_ / "photo.png");
    test::write_file(dir_ / "cut.png", whole.substr(0, whole.size() / 2));
    test::write_file(dir_ / "drawing.svg",
                     R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="red"/></svg>)");
    test::write_file(dir_ / "clip.mp4", std::string(64, '\0'));
    test::write_file(dir_ / "other.mp4", std::string(64, '\0'));
    make_thumbnail(dir_ / "clip.mp4");
    // A thumbnail of a picture the guard refuses is not even looked at.
    make_thumbnail(dir_ / "claims.png");

    struct Case {
        const char* name;
        PreviewKind kind;
        bool own;
        bool icon;
        QSize size;  // of the image shown
        std::optional<PixelSize> pixels;
    };
    const std::vector<Case> cases = {
        {"photo.png", PreviewKind::Picture, true, false, QSize(400, 300), PixelSize{800, 600}},
        // Too large to show: its icon, and the size its header tells.
        {"claims.png", PreviewKind::Picture, false, true, QSize(48, 48), PixelSize{100000, 100}},
        // Small enough, only damaged: no size is claimed for it.
        {"cut.png", PreviewKind::Picture, false, true, QSize(48, 48), std::nullopt},
        // Its own size is named; drawn to fit the area, it is not zoomed into.
        {"drawing.svg", PreviewKind::Picture, true, false, QSize(400, 200), PixelSize{20, 10}},
        {"clip.mp4", PreviewKind::Video, true, false, QSize(400, 400), std::nullopt},
        {"other.mp4", PreviewKind::Video, false, true, QSize(48, 48), std::nullopt},
    };
    for (const Case& c : cases) {
        const PictureJobResult result = picture_job_main(request(c.name, c.kind));
        EXPECT_EQ(result.entry_path, dir_ / c.name);
        EXPECT_EQ(result.picture.own, c.own) << c.name;
        EXPECT_EQ(result.icon_fallback, c.icon) << c.name;
        EXPECT_EQ(shown_picture_image(result.picture).size(), c.size) << c.name;
        EXPECT_EQ(result.picture.pixel_size, c.pixels) << c.name;
        EXPECT_EQ(result.picture.drawn_to_fit, std::string_view(c.name).ends_with(".svg")) << c.name;
    }

    // A request overtaken meanwhile gets nothing decoded and no fallback.
    PictureJobRequest stale = request("photo.png", PreviewKind::Picture);
    stale.generation.value = 0;
    const PictureJobResult none = picture_job_main(stale);
    EXPECT_TRUE(none.picture.empty());
    EXPECT_FALSE(none.icon_fallback);
}

TEST(PreviewPictures, SmallDrawingsWithTextAreLeftToTheUiThread) {
    TempDir dir("kvn-preview-jobs");
    test::write_file(dir / "label.svg",
                     R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><text y="20">A</text></svg>)");
    test::write_file(dir / "packed.svg", std::string("\x1f\x8b\x08\0", 4) + std::string(100, 'x'));
    const ShownPicture label = prepare_shown_picture(PictureSvgFile{dir / "label.svg"}, 100, 50);
    EXPECT_TRUE(label.image.isNull());
    EXPECT_FALSE(label.svg.isEmpty());
    EXPECT_EQ(label.box, QSize(100, 50));
    // A compressed drawing is never unpacked.
    EXPECT_TRUE(prepare_shown_picture(PictureSvgFile{dir / "packed.svg"}, 100, 50).empty());
}

TEST(PreviewFacts, DetailsJoinTheShownFactsInKeyOrder) {
    const std::vector<PreviewFact> shown = {{4, "shown signer"}};
    DetailsAnswer answer;
    answer.facts = {{11, "new taken"}, {4, "new signer"}};
    EXPECT_EQ(facts_with_details(shown, answer, "de"),
              (std::vector<PreviewFact>{{4, "shown signer"}, {4, "new signer"}, {11, "new taken"}}));

    // The capture time becomes its own fact, formatted in the local time zone.
    DetailsAnswer taken;
    taken.captured = FileStamp{1700000000, 0};
    const auto facts = facts_with_details({}, taken, "de");
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].key, captured_fact_key);
    EXPECT_EQ(facts[0].text, local_date_time_text(1700000000, "de"));
    EXPECT_FALSE(facts[0].text.empty());

    // The details job of this system reads nothing: the shown facts stay, in key order.
    const std::vector<PreviewFact> two = {{2, "b"}, {9, "a"}};
    EXPECT_EQ(facts_with_details(two, details_job_main("/nowhere"), "de"), two);
}

TEST(PreviewPictures, TheCacheKeepsTheThreeNewestOnePerPath) {
    PreviewPictureCache cache;
    for (const char* name : {"a", "b", "c", "d"}) cache.remember(CachedPreviewPicture{name, std::nullopt, 10, 10, {}, {}});
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("a", 10, 10), nullptr);
    ASSERT_NE(cache.find("b", 10, 10), nullptr);
    // Another media area is another picture.
    EXPECT_EQ(cache.find("b", 20, 10), nullptr);
    cache.remember(CachedPreviewPicture{"b", FileStamp{5, 0}, 10, 10, {}, {}});
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("b", 10, 10)->modified, (FileStamp{5, 0}));
    cache.remember(CachedPreviewPicture{"e", std::nullopt, 10, 10, {}, {}});
    // b went to the front again, so c is the oldest now.
    EXPECT_EQ(cache.find("c", 10, 10), nullptr);
    EXPECT_NE(cache.find("b", 10, 10), nullptr);
}

TEST(PreviewMailRows, FieldsAttachmentsSubjectAndQuotedBody) {
    MailContent mail;
    mail.kind = MailKind::Dated;
    mail.from = "Anna <anna@example.org>";
    mail.to = "Ben";
    mail.subject = "Re: *Treffen*";
    mail.attachments = {"a.pdf", "b.png", "c.txt"};
    mail.body = "Hallo,\n\n> > Wort\n>>\n[Bild](http://example.org/x.png)";
    const MailLabels labels{"Von", "An", "Kopie", "Datum", "Anhänge", "Betreff"};
    const MailRows rows = mail_rows(mail, labels, "1.2.2026 10:00");

    struct Row {
        std::string marker;
        std::string text;
        std::int32_t kind;
        bool gap_before;
    };
    const std::vector<Row> expected = {
        {"Von", "Anna \\<anna\\@example\\.org\\>", 7, false},
        {"An", "Ben", 7, false},
        {"Datum", "1\\.2\\.2026 10\\:00", 7, false},
        {"Anhänge", "a\\.pdf", 7, false},
        {"", "b\\.png", 7, false},
        {"", "c\\.txt", 7, false},
        {"", "Re\\: \\*Treffen\\*", 1, true},
        {"", "Hallo\\,", 0, true},
        // A blank line is no row but a gap; quote marks go, an empty quote stays a row.
        {"", "Wort", 3, true},
        {"", "", 3, false},
        // Nothing of the body can make a link or load a picture.
        {"", "\\[Bild\\]\\(http\\:\\/\\/example\\.org\\/x\\.png\\)", 0, false},
    };
    ASSERT_EQ(rows.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows.lines[i].marker, expected[i].marker) << i;
        EXPECT_EQ(rows.lines[i].text, expected[i].text) << i;
        EXPECT_EQ(rows.lines[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rows.lines[i].gap_before, expected[i].gap_before) << i;
    }
    EXPECT_TRUE(rows.lines[6].bold);
    EXPECT_EQ(rows.lines[6].level, 2);
    EXPECT_EQ(rows.copy_text, "Von: Anna <anna@example.org>\nAn: Ben\nDatum: 1.2.2026 10:00\n"
                              "Anhänge: a.pdf, b.png, c.txt\nBetreff: Re: *Treffen*\n\n" + mail.body);

    // Without subject and fields: only the body.
    MailContent bare;
    bare.kind = MailKind::Undated;
    bare.body = "Text";
    const MailRows only_body = mail_rows(bare, labels, "");
    ASSERT_EQ(only_body.lines.size(), 1u);
    EXPECT_EQ(only_body.lines[0].kind, 0);
    EXPECT_EQ(only_body.copy_text, "\nText");
}

TEST(PreviewMailRows, EachRowStaysOneLineOfItsOwnText) {
    const std::string nbsp = "\xC2\xA0";
    MailContent mail;
    mail.kind = MailKind::Undated;
    mail.subject = "Zwei\r\n\r\n=== Zeilen ";
    mail.body = "    eingerückt\n\tTabulator\nText  mit  Lücken";
    const MailRows rows = mail_rows(mail, MailLabels{"Von", "An", "Kopie", "Datum", "Anhänge", "Betreff"}, "");
    ASSERT_EQ(rows.lines.size(), 4u);
    // Breaks would end the strong span, an end space keeps it from starting.
    EXPECT_EQ(rows.lines[0].text, "Zwei \\=\\=\\= Zeilen");
    // Leading spaces would turn the row into a code block.
    EXPECT_EQ(rows.lines[1].text, nbsp + nbsp + nbsp + nbsp + "eingerückt");
    EXPECT_EQ(rows.lines[2].text, nbsp + nbsp + nbsp + nbsp + "Tabulator");
    EXPECT_EQ(rows.lines[3].text, "Text  mit  Lücken");
}

}  // namespace
}  // namespace kvn
